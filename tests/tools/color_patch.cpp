// color_patch: shows borderless top-most patches of solid colour.
//
//   color_patch <ready.json> [--until <file>] <x> <y> <w> <h> <RRGGBB> [...]
//
// Each group of five arguments is one patch, in screen coordinates; a later
// patch lies above an earlier one. The patches take no activation, so the
// window the user works with keeps the focus. ready.json lists the patches
// once they are shown; the program stays until killed or until <file>
// exists.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/tools/tool_support.h"

namespace {

constexpr wchar_t kPatchClass[] = L"TintoraTestColorPatch";
constexpr UINT_PTR kUntilTimerId = 1;
constexpr UINT kUntilPollMs = 50;

struct Patch {
  RECT rect;
  COLORREF color;
  HWND window;
};

std::string g_until_path;

void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  const COLORREF color = static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA));
  HBRUSH brush = CreateSolidBrush(color);
  RECT client;
  (void)GetClientRect(window, &client);
  (void)FillRect(dc, &client, brush);
  (void)DeleteObject(brush);
  EndPaint(window, &paint);
}

LRESULT CALLBACK PatchProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills everything; erasing first would flicker
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_TIMER:
      if (wparam == kUntilTimerId && tools::FileExists(g_until_path)) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

bool ParsePatches(const std::vector<std::string>& args, size_t first, std::vector<Patch>& patches) {
  if (first >= args.size() || (args.size() - first) % 5 != 0) return false;
  for (size_t i = first; i < args.size(); i += 5) {
    long long v[4];
    for (int k = 0; k < 4; ++k) {
      if (!tools::ParseInteger(args[i + k], v[k])) return false;
    }
    long long rgb = 0;
    if (args[i + 4].size() != 6 || !tools::ParseInteger("0x" + args[i + 4], rgb)) return false;
    Patch patch = {};
    patch.rect = {static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
                  static_cast<LONG>(v[1] + v[3])};
    patch.color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    patches.push_back(patch);
  }
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> args = tools::CommandLineArguments();
  size_t first = 1;
  if (args.size() >= 3 && args[1] == "--until") {
    g_until_path = args[2];
    first = 3;
  }
  std::vector<Patch> patches;
  if (args.empty() || !ParsePatches(args, first, patches)) return 2;

  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = PatchProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.lpszClassName = kPatchClass;
  if (RegisterClassW(&window_class) == 0) return 3;

  // Wine's taskbar gives even unowned tool windows a button; owned windows
  // get none, so the patches hang off a hidden owner that is never shown.
  HWND owner = CreateWindowExW(WS_EX_TOOLWINDOW, kPatchClass, L"color patches", WS_POPUP, 0, 0, 1,
                               1, nullptr, nullptr, instance, nullptr);
  if (owner == nullptr) return 4;
  for (Patch& patch : patches) {
    // WS_EX_NOACTIVATE keeps them from taking the focus when shown or clicked.
    patch.window = CreateWindowExW(
        WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPatchClass, L"color patch", WS_POPUP,
        patch.rect.left, patch.rect.top, patch.rect.right - patch.rect.left,
        patch.rect.bottom - patch.rect.top, owner, nullptr, instance, nullptr);
    if (patch.window == nullptr) return 4;
    (void)SetWindowLongPtrW(patch.window, GWLP_USERDATA, static_cast<LONG_PTR>(patch.color));
    (void)ShowWindow(patch.window, SW_SHOWNOACTIVATE);
    (void)UpdateWindow(patch.window);
  }
  if (!g_until_path.empty()) (void)SetTimer(owner, kUntilTimerId, kUntilPollMs, nullptr);
  GdiFlush();

  tools::Json ready;
  ready.BeginObject().Key("pid").Number(GetCurrentProcessId()).Key("patches").BeginArray();
  for (const Patch& patch : patches) {
    ready.BeginObject().Key("hwnd").Handle(patch.window);
    ready.Key("x").Number(patch.rect.left).Key("y").Number(patch.rect.top);
    ready.Key("width").Number(patch.rect.right - patch.rect.left);
    ready.Key("height").Number(patch.rect.bottom - patch.rect.top);
    ready.EndObject();
  }
  ready.EndArray().EndObject();
  if (!tools::WriteFileAtomically(args[0], ready.Str())) return 5;

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
