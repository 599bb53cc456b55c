/*
 * Creates windows of one class per process. Its procedure finds the owning TestWindow through
 * GWLP_USERDATA, which is set from the create parameter on WM_NCCREATE. Each message goes to the
 * handler first, and anything left goes to DefWindowProcW. On WM_NCDESTROY the link is cleared and
 * window_ becomes null, so Get() and the destructor work the same whether the test or this object
 * destroyed the window.
 */
#include "tests/platform/test_window.h"

namespace tintora::test {
namespace {

constexpr wchar_t kTestWindowClass[] = L"TintoraTestWindow";

void RegisterTestWindowClass(WNDPROC procedure) {
  // The static initializer registers the class once; on later calls the procedure argument is
  // ignored.
  static const ATOM atom = [procedure] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = kTestWindowClass;
    return RegisterClassExW(&window_class);
  }();
  (void)atom;  // a failure shows as windows that cannot be created
}

}  // namespace

TestWindow::TestWindow(DWORD style, DWORD ex_style, const RECT& bounds, Handler handler)
    : handler_(std::move(handler)) {
  RegisterTestWindowClass(&TestWindow::Procedure);
  window_ = CreateWindowExW(ex_style, kTestWindowClass, L"", style, bounds.left, bounds.top,
                            bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr,
                            nullptr, GetModuleHandleW(nullptr), this);
}

TestWindow::TestWindow(Handler handler)
    : TestWindow(WS_POPUP, 0, RECT{0, 0, 10, 10}, std::move(handler)) {}

TestWindow::~TestWindow() {
  if (window_) (void)DestroyWindow(window_);
}

WNDPROC TestWindow::OwnProcedure() { return &TestWindow::Procedure; }

LRESULT CALLBACK TestWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages sent before WM_NCCREATE find no pointer and go straight to DefWindowProcW.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    (void)SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && self->handler_) {
    if (std::optional<LRESULT> result = self->handler_(window, message, wparam, lparam))
      return *result;
  }
  // The handler still sees WM_NCDESTROY before the link is cut.
  if (message == WM_NCDESTROY) {
    (void)SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (self) self->window_ = nullptr;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace tintora::test
