/*
 * Helpers for shell tests on real windows. RecordingWindow wraps a TestWindow whose handler logs
 * WM_COMMAND ids and tray notifications while leaving every message to the default procedure.
 * DrainQueue and WaitUntil let a test either pump or just poll for a result. The window lookups
 * and SendInput wrappers let tests find shell windows and act on them as a user would.
 */
#include "tests/platform/shell/shell_test_support.h"

#include "platform/win/private_messages.h"

namespace tintora::shell_test {

namespace {

struct ProcessWindowSearch {
  const wchar_t* class_name;
  HWND found;
};

// EnumWindows callback; returning FALSE stops the enumeration, so `found` holds the first match in
// enumeration order, or stays null.
BOOL CALLBACK MatchProcessWindow(HWND window, LPARAM lparam) {
  auto* search = reinterpret_cast<ProcessWindowSearch*>(lparam);
  DWORD process = 0;
  (void)GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
      ClassOf(window) == search->class_name) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

RecordingWindow::RecordingWindow(bool visible, int x, int y)
    : window_(WS_OVERLAPPEDWINDOW, 0, RECT{x, y, x + 200, y + 120},
              [this](HWND, UINT message, WPARAM wparam, LPARAM lparam) {
                return Record(message, wparam, lparam);
              }) {
  if (visible) {
    (void)ShowWindow(window_.Get(), SW_SHOW);
    (void)UpdateWindow(window_.Get());
  }
}

RecordingWindow::~RecordingWindow() {
  // DestroyWindow runs WM_NCDESTROY through TestWindow::Procedure, which nulls window_, so the
  // TestWindow destructor then has nothing left to destroy.
  if (window_.Get()) (void)DestroyWindow(window_.Get());
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) (void)DispatchMessageW(&message);
}

std::optional<LRESULT> RecordingWindow::Record(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) commands_.push_back(LOWORD(wparam));
  if (message == kTrayNotifyMessage) tray_notifications_.push_back(lparam);
  return std::nullopt;  // the default handling as well
}

std::vector<MSG> DrainQueue(HWND window) {
  std::vector<MSG> found;
  MSG message;
  // A null hwnd takes every posted message of this thread, so other windows' messages are
  // dispatched too but not returned.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.hwnd == window) found.push_back(message);
    (void)DispatchMessageW(&message);
  }
  return found;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  // done() is checked before the deadline, so a condition that already holds returns true without
  // sleeping. With a zero timeout, a false condition returns false at once.
  while (!done()) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  return true;
}

HWND FindVisibleWindowOfClass(const wchar_t* class_name) {
  ProcessWindowSearch search{class_name, nullptr};
  (void)EnumWindows(&MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  // GetClassNameW returns 0 on failure, giving an empty string; longer names are cut to 63
  // characters.
  const int length = GetClassNameW(window, name, 64);
  return std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  const int length = GetWindowTextW(window, text, 256);
  return std::wstring(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

void PressKey(WORD virtual_key) {
  INPUT inputs[2] = {};
  inputs[0].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = virtual_key;
  inputs[1] = inputs[0];
  // Down and up go in one SendInput call, so other input cannot come between them.
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  (void)SendInput(2, inputs, sizeof(INPUT));
}

void MoveMouseTo(int x, int y) {
  // Absolute coordinates run from 0 to 65535 across the primary screen.
  INPUT input = {};
  input.type = INPUT_MOUSE;
  // For a 1920-pixel-wide screen, x = 959 gives MulDiv(959, 65535, 1919) = 32750, and x = 1919
  // gives 65535.
  input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  (void)SendInput(1, &input, sizeof(INPUT));
}

void ClickAt(int x, int y, DWORD down_flag, DWORD up_flag) {
  MoveMouseTo(x, y);
  INPUT inputs[2] = {};
  inputs[0].type = INPUT_MOUSE;
  // Neither flag includes a move, so the press and release land where MoveMouseTo left the cursor.
  inputs[0].mi.dwFlags = down_flag;
  inputs[1].type = INPUT_MOUSE;
  inputs[1].mi.dwFlags = up_flag;
  (void)SendInput(2, inputs, sizeof(INPUT));
}

}  // namespace tintora::shell_test
