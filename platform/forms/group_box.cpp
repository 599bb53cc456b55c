// Group boxes forward what their children send to a parent, since the
// standard button procedure would drop it.
#include "platform/forms/window_classes.h"

namespace tintora::forms {

namespace {

WNDPROC g_button_procedure = nullptr;

LRESULT CALLBACK GroupBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return SendMessageW(GetAncestor(hwnd, GA_ROOT), message, wparam, lparam);
    default:
      return CallWindowProcW(g_button_procedure, hwnd, message, wparam, lparam);
  }
}

}  // namespace

void SubclassGroupBox(HWND group_box) {
  const auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(group_box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GroupBoxProc)));
  // Every group box is a standard button: they all had the same procedure.
  if (!g_button_procedure) g_button_procedure = previous;
}

}  // namespace tintora::forms
