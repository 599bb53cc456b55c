// A plain top-level window for tests that need a real one, with its
// messages offered to a handler first.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

namespace tintora::test {

// A Unicode top-level window whose messages go to a handler first; what the
// handler leaves (nullopt) goes to DefWindowProcW.
class TestWindow {
 public:
  using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  TestWindow(DWORD style, DWORD ex_style, const RECT& bounds, Handler handler);
  // A hidden window that only receives messages.
  explicit TestWindow(Handler handler);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  // Null once the window has been destroyed, by the test or by this object.
  HWND Get() const { return window_; }
  // The window class's own procedure, the one every TestWindow starts with.
  static WNDPROC OwnProcedure();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  Handler handler_;
  HWND window_ = nullptr;
};

}  // namespace tintora::test
