// hold: holds a shared resource of the desktop, so that a test can see how a
// program copes when it cannot have it.
//
//   hold [--until <file>] <mode> <state.json> [args]
//
//   f3                        registers F3 without modifiers and counts the
//                             WM_HOTKEY messages it gets
//   clipboard                 opens the clipboard and keeps it open
//   tray <tip> [<RRGGBB> [menu]]
//                             adds a notification-area icon of one solid
//                             colour with that tip and records its callbacks;
//                             a tip "hex:<UTF-8 in hex>" is decoded first.
//                             With "menu", a right click opens a pop-up menu
//                             ("第一项", "Second", a separator, "退出") and the
//                             chosen item's id (101, 102, 103) is recorded
//   capture <x> <y> <w> <h>   a window that takes the mouse capture when the
//                             left button is pressed on it, as a drag source
//                             does, and releases it on the button's release
//   steal-capture-after <ms> [<x> <y> <w> <h>]
//                             after <ms>, takes the mouse capture away from
//                             whichever window of the foreground thread has
//                             it, then comes to the foreground and captures
//                             the mouse itself
//
// state.json is rewritten whole whenever something changes; it exists as
// soon as the resource is held (or known to be unavailable). With --until
// the resource is given back and the program ends once <file> exists.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "tests/tools/tool_support.h"

namespace {

constexpr wchar_t kHoldClass[] = L"TintoraTestHold";
constexpr int kHotkeyId = 1;
constexpr UINT kTrayIconId = 7;
constexpr UINT kTrayCallbackMessage = WM_APP + 1;
constexpr UINT_PTR kUntilTimerId = 1;
constexpr UINT_PTR kStealTimerId = 2;
constexpr UINT kUntilPollMs = 50;
constexpr size_t kMaxRecordedCallbacks = 256;
constexpr int kIconSize = 16;
constexpr UINT kMenuFirstId = 101;
constexpr UINT kMenuSecondId = 102;
constexpr UINT kMenuExitId = 103;

enum class Mode { kF3, kClipboard, kTray, kCapture, kStealCapture };

struct State {
  Mode mode = Mode::kF3;
  std::string mode_name;
  std::string state_path;
  std::string until_path;
  HWND window = nullptr;
  bool held = false;
  DWORD error = 0;
  long long hotkeys = 0;
  std::vector<long long> tray_callbacks;
  long long button_downs = 0;
  long long button_ups = 0;
  long long capture_changes = 0;
  bool has_capture = false;
  bool stolen = false;
  HWND victim = nullptr;
  bool victim_lost_capture = false;
  bool released = false;
  HICON tray_icon = nullptr;
  bool tray_menu = false;
  bool menu_open = false;
  long long menu_opened = 0;
  long long chosen = 0;
};

State g_state;

void WriteState() {
  const State& s = g_state;
  tools::Json out;
  out.BeginObject();
  out.Key("mode").String(s.mode_name).Key("pid").Number(GetCurrentProcessId());
  out.Key("hwnd").Handle(s.window).Key("held").Bool(s.held).Key("error").Number(s.error);
  out.Key("released").Bool(s.released);
  switch (s.mode) {
    case Mode::kF3:
      out.Key("hotkeys").Number(s.hotkeys);
      break;
    case Mode::kClipboard:
      break;
    case Mode::kTray:
      out.Key("icon_id").Number(kTrayIconId).Key("callbacks").BeginArray();
      for (const long long code : s.tray_callbacks) out.Number(code);
      out.EndArray();
      out.Key("menu_open").Bool(s.menu_open).Key("menu_opened").Number(s.menu_opened);
      out.Key("chosen").Number(s.chosen);
      break;
    case Mode::kCapture:
    case Mode::kStealCapture:
      out.Key("button_downs").Number(s.button_downs).Key("button_ups").Number(s.button_ups);
      out.Key("capture_changes").Number(s.capture_changes).Key("has_capture").Bool(s.has_capture);
      out.Key("stolen").Bool(s.stolen);
      if (s.mode == Mode::kStealCapture) {
        out.Key("victim").Handle(s.victim).Key("victim_lost_capture").Bool(s.victim_lost_capture);
      }
      break;
  }
  out.EndObject();
  (void)tools::WriteFileAtomically(s.state_path, out.Str());
}

HICON MakeSolidIcon(COLORREF color) {
  HDC screen = GetDC(nullptr);
  HBITMAP image = CreateCompatibleBitmap(screen, kIconSize, kIconSize);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ previous = SelectObject(dc, image);
  HBRUSH brush = CreateSolidBrush(color);
  const RECT all = {0, 0, kIconSize, kIconSize};
  (void)FillRect(dc, &all, brush);
  (void)DeleteObject(brush);
  (void)SelectObject(dc, previous);
  (void)DeleteDC(dc);
  (void)ReleaseDC(nullptr, screen);
  // An all-zero AND mask: every pixel of the image is opaque.
  const std::vector<unsigned char> zeros(kIconSize * kIconSize / 8, 0);
  HBITMAP mask = CreateBitmap(kIconSize, kIconSize, 1, 1, zeros.data());
  ICONINFO info = {};
  info.fIcon = TRUE;
  info.hbmColor = image;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  (void)DeleteObject(image);
  (void)DeleteObject(mask);
  return icon;
}

NOTIFYICONDATAW TrayData() {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof data;
  data.hWnd = g_state.window;
  data.uID = kTrayIconId;
  return data;
}

bool AddTrayIcon(const std::string& tip, COLORREF color) {
  g_state.tray_icon = MakeSolidIcon(color);
  NOTIFYICONDATAW data = TrayData();
  data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  data.uCallbackMessage = kTrayCallbackMessage;
  data.hIcon = g_state.tray_icon;
  const std::wstring wide_tip = tools::FromUtf8(tip);
  wide_tip.copy(data.szTip, sizeof data.szTip / sizeof data.szTip[0] - 1);
  return Shell_NotifyIconW(NIM_ADD, &data) != 0;
}

void Release() {
  switch (g_state.mode) {
    case Mode::kF3:
      if (g_state.held) (void)UnregisterHotKey(g_state.window, kHotkeyId);
      break;
    case Mode::kClipboard:
      if (g_state.held) (void)CloseClipboard();
      break;
    case Mode::kTray:
      if (g_state.held) {
        NOTIFYICONDATAW data = TrayData();
        (void)Shell_NotifyIconW(NIM_DELETE, &data);
      }
      break;
    case Mode::kCapture:
    case Mode::kStealCapture:
      if (GetCapture() == g_state.window) (void)ReleaseCapture();
      break;
  }
  g_state.held = false;
}

// The capture window of the foreground thread, or of the thread under the
// pointer when the foreground thread has none.
HWND FindCaptureWindow() {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(0, &info) && info.hwndCapture != nullptr) return info.hwndCapture;
  POINT cursor = {};
  (void)GetCursorPos(&cursor);
  HWND under = WindowFromPoint(cursor);
  info = {};
  info.cbSize = sizeof info;
  if (under != nullptr && GetGUIThreadInfo(GetWindowThreadProcessId(under, nullptr), &info)) {
    return info.hwndCapture;
  }
  return nullptr;
}

bool WindowHasCapture(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
         info.hwndCapture == window;
}

void StealCapture() {
  // Capture belongs to a thread's input queue: another thread's SetCapture
  // leaves it alone (also under Wine). WM_CANCELMODE is what the system
  // itself sends to cancel a drag; DefWindowProc answers it by releasing the
  // capture, exactly as when a dialog pops up mid-drag.
  g_state.victim = FindCaptureWindow();
  if (g_state.victim != nullptr && g_state.victim != g_state.window) {
    DWORD_PTR ignored = 0;
    (void)SendMessageTimeoutW(g_state.victim, WM_CANCELMODE, 0, 0, SMTO_ABORTIFHUNG, 2000,
                              &ignored);
    g_state.victim_lost_capture = !WindowHasCapture(g_state.victim);
  }
  (void)SetForegroundWindow(g_state.window);
  (void)SetCapture(g_state.window);
  g_state.stolen = true;
  g_state.has_capture = GetCapture() == g_state.window;
  g_state.held = g_state.has_capture;
}

// The tray menu as programs show it: brought to the foreground first, so
// that a click elsewhere closes it, and the choice returned, not posted.
void ShowTrayMenu() {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  (void)AppendMenuW(menu, MF_STRING, kMenuFirstId, L"第一项");
  (void)AppendMenuW(menu, MF_STRING, kMenuSecondId, L"Second");
  (void)AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  (void)AppendMenuW(menu, MF_STRING, kMenuExitId, L"退出");
  POINT cursor = {};
  (void)GetCursorPos(&cursor);
  (void)SetForegroundWindow(g_state.window);
  g_state.menu_open = true;
  ++g_state.menu_opened;
  WriteState();
  const BOOL chosen =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN | TPM_RIGHTALIGN,
                     cursor.x, cursor.y, 0, g_state.window, nullptr);
  g_state.menu_open = false;
  if (chosen != 0) g_state.chosen = chosen;
  WriteState();
  (void)DestroyMenu(menu);
}

void OnTimer(WPARAM id) {
  if (id == kUntilTimerId && tools::FileExists(g_state.until_path)) {
    // This timer also fires inside an open menu's own message loop.
    if (g_state.menu_open) (void)EndMenu();
    Release();
    g_state.released = true;
    WriteState();
    PostQuitMessage(0);
  } else if (id == kStealTimerId) {
    (void)KillTimer(g_state.window, kStealTimerId);
    StealCapture();
    WriteState();
  }
}

void OnButton(bool down) {
  if (down) {
    ++g_state.button_downs;
    if (g_state.mode == Mode::kCapture) (void)SetCapture(g_state.window);
  } else {
    ++g_state.button_ups;
    if (g_state.mode == Mode::kCapture && GetCapture() == g_state.window) (void)ReleaseCapture();
  }
  g_state.has_capture = GetCapture() == g_state.window;
  WriteState();
}

LRESULT CALLBACK HoldProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_HOTKEY:
      if (wparam == kHotkeyId) {
        ++g_state.hotkeys;
        WriteState();
      }
      return 0;
    case kTrayCallbackMessage:
      if (g_state.tray_callbacks.size() < kMaxRecordedCallbacks) {
        // Without NOTIFYICON_VERSION_4 the mouse message is the whole lParam.
        g_state.tray_callbacks.push_back(static_cast<long long>(lparam));
        WriteState();
      }
      if (g_state.tray_menu && lparam == WM_RBUTTONUP && !g_state.menu_open) ShowTrayMenu();
      return 0;
    case WM_LBUTTONDOWN:
      OnButton(true);
      return 0;
    case WM_LBUTTONUP:
      OnButton(false);
      return 0;
    case WM_CAPTURECHANGED:
      ++g_state.capture_changes;
      g_state.has_capture = reinterpret_cast<HWND>(lparam) == window;
      WriteState();
      return 0;
    case WM_TIMER:
      OnTimer(wparam);
      return 0;
    case WM_DESTROY:
      Release();
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// Wine turns non-ASCII command-line bytes to garbage unless the Unix
// locale exists, so the harness may send a text as "hex:" and UTF-8 bytes.
bool DecodeTextArgument(const std::string& argument, std::string& text) {
  const std::string prefix = "hex:";
  if (argument.compare(0, prefix.size(), prefix) != 0) {
    text = argument;
    return true;
  }
  text.clear();
  for (size_t i = prefix.size(); i + 1 < argument.size(); i += 2) {
    long long value = 0;
    if (!tools::ParseInteger("0x" + argument.substr(i, 2), value)) return false;
    text += static_cast<char>(value);
  }
  return (argument.size() - prefix.size()) % 2 == 0;
}

bool ParseRect(const std::vector<std::string>& args, size_t first, RECT& rect) {
  long long v[4];
  if (args.size() < first + 4) return false;
  for (int k = 0; k < 4; ++k) {
    if (!tools::ParseInteger(args[first + k], v[k])) return false;
  }
  rect = {static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
          static_cast<LONG>(v[1] + v[3])};
  return true;
}

HWND CreateHoldWindow(HINSTANCE instance, bool visible, const RECT& rect, COLORREF color) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = HoldProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = CreateSolidBrush(color);
  window_class.lpszClassName = kHoldClass;
  if (RegisterClassW(&window_class) == 0) return nullptr;
  HWND window = CreateWindowExW(visible ? WS_EX_TOPMOST | WS_EX_TOOLWINDOW : 0, kHoldClass, L"hold",
                                WS_POPUP, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
  if (window != nullptr && visible) {
    (void)ShowWindow(window, SW_SHOWNOACTIVATE);
    (void)UpdateWindow(window);
  }
  return window;
}

// Takes the resource of the mode; false when the arguments are wrong.
bool Hold(HINSTANCE instance, const std::vector<std::string>& args, size_t first) {
  const std::string& mode = args[first];
  g_state.mode_name = mode;
  g_state.state_path = args[first + 1];
  const size_t rest = first + 2;
  RECT rect = {0, 0, 1, 1};
  if (mode == "f3" || mode == "clipboard") {
    g_state.mode = mode == "f3" ? Mode::kF3 : Mode::kClipboard;
    g_state.window = CreateHoldWindow(instance, false, rect, RGB(0, 0, 0));
    if (g_state.window == nullptr) return false;
    g_state.held = mode == "f3" ? RegisterHotKey(g_state.window, kHotkeyId, 0, VK_F3) != 0
                                : OpenClipboard(g_state.window) != 0;
  } else if (mode == "tray") {
    if (args.size() <= rest) return false;
    long long rgb = 0x00ff00ff;
    if (args.size() > rest + 1 && !tools::ParseInteger("0x" + args[rest + 1], rgb)) return false;
    if (args.size() > rest + 2 && args[rest + 2] != "menu") return false;
    g_state.tray_menu = args.size() > rest + 2;
    g_state.mode = Mode::kTray;
    g_state.window = CreateHoldWindow(instance, false, rect, RGB(0, 0, 0));
    if (g_state.window == nullptr) return false;
    std::string tip;
    if (!DecodeTextArgument(args[rest], tip)) return false;
    g_state.held = AddTrayIcon(tip, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  } else if (mode == "capture") {
    if (!ParseRect(args, rest, rect)) return false;
    g_state.mode = Mode::kCapture;
    g_state.window = CreateHoldWindow(instance, true, rect, RGB(0x80, 0xc0, 0xff));
    g_state.held = g_state.window != nullptr;
  } else if (mode == "steal-capture-after") {
    long long delay = 0;
    if (args.size() <= rest || !tools::ParseInteger(args[rest], delay) || delay < 0) return false;
    rect = {0, 0, 16, 16};
    if (args.size() > rest + 1 && !ParseRect(args, rest + 1, rect)) return false;
    g_state.mode = Mode::kStealCapture;
    g_state.window = CreateHoldWindow(instance, true, rect, RGB(0xff, 0xc0, 0x80));
    if (g_state.window == nullptr) return false;
    (void)SetTimer(g_state.window, kStealTimerId, static_cast<UINT>(delay), nullptr);
  } else {
    return false;
  }
  if (g_state.window == nullptr) return false;
  if (!g_state.held && g_state.mode != Mode::kStealCapture) g_state.error = GetLastError();
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> args = tools::CommandLineArguments();
  size_t first = 0;
  if (args.size() >= 2 && args[0] == "--until") {
    g_state.until_path = args[1];
    first = 2;
  }
  if (args.size() < first + 2 || !Hold(instance, args, first)) return 2;
  if (!g_state.until_path.empty())
    (void)SetTimer(g_state.window, kUntilTimerId, kUntilPollMs, nullptr);
  WriteState();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (g_state.tray_icon != nullptr) (void)DestroyIcon(g_state.tray_icon);
  return 0;
}
