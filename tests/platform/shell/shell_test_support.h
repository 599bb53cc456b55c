// Real windows, message pumping with deadlines and synthetic input for the
// shell service tests under Wine.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/test_window.h"

namespace tintora::shell_test {

constexpr DWORD kDeadlineMs = 10000;

// A top-level window that records what reaches it.
class RecordingWindow {
 public:
  explicit RecordingWindow(bool visible, int x = 40, int y = 40);
  // Messages still queued for the dead window must not reach the next test.
  ~RecordingWindow();
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;

  HWND Get() const { return window_.Get(); }
  // Command ids of the WM_COMMAND messages dispatched to the window.
  const std::vector<UINT>& Commands() const { return commands_; }
  // lParams of the tray notifications dispatched to the window.
  const std::vector<LPARAM>& TrayNotifications() const { return tray_notifications_; }

 private:
  std::optional<LRESULT> Record(UINT message, WPARAM wparam, LPARAM lparam);

  // Before the window: its creation messages already reach Record.
  std::vector<UINT> commands_;
  std::vector<LPARAM> tray_notifications_;
  test::TestWindow window_;
};

// Dispatches what is waiting now. Returns the messages found for `window`.
std::vector<MSG> DrainQueue(HWND window);

// Polls (from any thread, without pumping) until done() holds or the
// deadline passes; returns done().
bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms = kDeadlineMs);

// The first visible top-level window of this process with that class.
HWND FindVisibleWindowOfClass(const wchar_t* class_name);
std::wstring ClassOf(HWND window);
std::wstring TextOf(HWND window);

// Synthetic input through SendInput, as a user's keyboard and mouse.
void PressKey(WORD virtual_key);
void MoveMouseTo(int x, int y);
void ClickAt(int x, int y, DWORD down_flag, DWORD up_flag);

}  // namespace tintora::shell_test
