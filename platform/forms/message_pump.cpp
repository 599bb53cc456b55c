#include "platform/forms/message_pump.h"

#include <windowsx.h>

#include "platform/forms/event_dispatch.h"
#include "platform/forms/window_classes.h"

namespace tintora::forms {

namespace {

std::int32_t KeyState() {
  std::int32_t state = 0;
  if (GetKeyState(VK_CONTROL) < 0) state += 1;
  if (GetKeyState(VK_SHIFT) < 0) state += 2;
  if (GetKeyState(VK_MENU) < 0) state += 4;
  return state;
}

// Raises LeftButtonDown/Up for the window or control the message is
// addressed to (with the capture held, that is the capturing control,
// wherever the pointer is). False when a handler swallowed the message.
bool OfferMouseMessage(const MSG& message) {
  const EventKind kind =
      message.message == WM_LBUTTONDOWN ? EventKind::LeftButtonDown : EventKind::LeftButtonUp;
  WindowState* state = FindStateHolding(message.hwnd);
  if (!state) return true;
  const char* control_name = nullptr;
  if (message.hwnd != state->hwnd) {
    ControlState* control = state->FindControl(message.hwnd);
    if (!control) return true;
    control_name = control->description->name;
  }
  Event mouse(*state->form, control_name, kind);
  mouse.SetArg(0, GET_X_LPARAM(message.lParam));
  mouse.SetArg(1, GET_Y_LPARAM(message.lParam));
  mouse.SetArg(2, KeyState());
  RaiseEvent(mouse);
  return !mouse.ReturnedFalse();
}

}  // namespace

void ProcessMessage(MSG& message) {
  if (message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONUP) {
    if (!OfferMouseMessage(message)) return;
  }
  // Tab moves the focus among the tab stops of a form window; Escape and
  // Enter become IDCANCEL/IDOK commands, which no form handles.
  // (Only keys are looked at: the timers' many messages take no detour.)
  if (message.hwnd && message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (root && FindWindowState(root) && IsDialogMessageW(root, &message)) return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

}  // namespace tintora::forms
