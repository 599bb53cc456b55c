// pixel_board: covers every monitor with a board on which each pixel's
// colour names the pixel: its physical position on the virtual screen. A
// test that picks a colour off the board then knows which pixel was read,
// and by how far a wrong read missed.
//
//   pixel_board <ready.json>
//
// The colour of the pixel at (x, y): with u = x + 2048 and v = y + 2048 (each
// in 0..4095), red = u >> 4, green = (u & 15) << 4 | v >> 8, blue = v & 255.
//
// The program is per-monitor DPI aware, so that the monitors it lists and the
// board it draws are in physical pixels whatever the desktop's scale. The
// boards lie at the bottom of the z-order and take no activation, so the
// windows under test stay above them. ready.json lists the monitors (primary
// first) once the boards are drawn; the program stays until killed.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/system_function.h"
#include "tests/tools/tool_support.h"

namespace {

constexpr wchar_t kBoardClass[] = L"TintoraTestPixelBoard";
constexpr int kCoordinateBias = 2048;

struct Monitor {
  RECT rect;
  bool primary;
};

struct Board {
  HWND window;
  HDC dc;  // a memory DC holding the board's picture
};

std::uint32_t ColourOf(int x, int y) {
  const auto u = static_cast<std::uint32_t>(x + kCoordinateBias);
  const auto v = static_cast<std::uint32_t>(y + kCoordinateBias);
  const std::uint32_t red = u >> 4, green = ((u & 15) << 4) | (v >> 8), blue = v & 255;
  return red << 16 | green << 8 | blue;  // a 32-bit DIB pixel: 0x00RRGGBB
}

// The picture of one monitor's board, in a memory DC that lives as long as
// the program.
HDC DrawBoard(const RECT& rect) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      pixels[row * width + column] = ColourOf(rect.left + column, rect.top + row);
    }
  }
  HDC dc = CreateCompatibleDC(nullptr);
  (void)SelectObject(dc, bitmap);
  return dc;
}

LRESULT CALLBACK BoardProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      HDC picture = reinterpret_cast<HDC>(GetWindowLongPtrW(window, GWLP_USERDATA));
      const RECT& r = paint.rcPaint;
      (void)BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, picture, r.left, r.top,
                   SRCCOPY);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers everything
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_WINDOWPOSCHANGING:
      // Stays at the bottom, whatever is activated.
      reinterpret_cast<WINDOWPOS*>(lparam)->hwndInsertAfter = HWND_BOTTOM;
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(monitor, &info)) {
    const bool primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    auto& monitors = *reinterpret_cast<std::vector<Monitor>*>(list);
    monitors.insert(primary ? monitors.begin() : monitors.end(), Monitor{info.rcMonitor, primary});
  }
  return TRUE;
}

// Per-monitor aware for the whole process, by the newest call there is.
void BecomePerMonitorAware() {
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  const auto set_context = tintora::SystemFunction<SetContext>(GetModuleHandleW(L"user32.dll"),
                                                               "SetProcessDpiAwarenessContext");
  if (set_context != nullptr && set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
    return;
  }
  (void)SetProcessDPIAware();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> args = tools::CommandLineArguments();
  if (args.size() != 1) return 2;
  BecomePerMonitorAware();

  std::vector<Monitor> monitors;
  (void)EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  if (monitors.empty()) return 3;

  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = BoardProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.lpszClassName = kBoardClass;
  if (RegisterClassW(&window_class) == 0) return 4;
  // Wine's taskbar gives even unowned tool windows a button; owned ones get
  // none, so the boards hang off a hidden owner that is never shown.
  HWND owner = CreateWindowExW(WS_EX_TOOLWINDOW, kBoardClass, L"pixel boards", WS_POPUP, 0, 0, 1, 1,
                               nullptr, nullptr, instance, nullptr);
  if (owner == nullptr) return 4;

  std::vector<Board> boards;
  for (const Monitor& monitor : monitors) {
    const RECT& r = monitor.rect;
    Board board = {nullptr, DrawBoard(r)};
    if (board.dc == nullptr) return 5;
    board.window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kBoardClass, L"pixel board",
                                   WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                   owner, nullptr, instance, nullptr);
    if (board.window == nullptr) return 4;
    (void)SetWindowLongPtrW(board.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(board.dc));
    (void)ShowWindow(board.window, SW_SHOWNOACTIVATE);
    (void)UpdateWindow(board.window);
    boards.push_back(board);
  }
  GdiFlush();

  tools::Json ready;
  ready.BeginObject().Key("pid").Number(GetCurrentProcessId()).Key("monitors").BeginArray();
  for (const Monitor& monitor : monitors) {
    const RECT& r = monitor.rect;
    ready.BeginObject().Key("x").Number(r.left).Key("y").Number(r.top);
    ready.Key("width").Number(r.right - r.left).Key("height").Number(r.bottom - r.top);
    ready.Key("primary").Bool(monitor.primary).EndObject();
  }
  ready.EndArray().EndObject();
  if (!tools::WriteFileAtomically(args[0], ready.Str())) return 6;

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
