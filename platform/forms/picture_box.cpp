// Picture boxes: filled with their BackColor, showing their Picture centred.
#include "platform/forms/event_dispatch.h"
#include "platform/forms/reentry.h"
#include "platform/forms/window_classes.h"
#include "platform/pictures/picture.h"
#include "platform/win/gdi.h"

namespace tintora::forms {

namespace {

void OnPaint(HWND hwnd) {
  PaintDC paint(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  ControlState* control = ControlOf(hwnd);
  const HBRUSH brush =
      control && control->back_brush ? control->back_brush.Get() : GetSysColorBrush(COLOR_BTNFACE);
  FillRect(paint.Get(), &client, brush);
  if (control && control->picture) DrawPictureCentred(paint.Get(), client, *control->picture);
  InvalidateTransparentChildren(hwnd, paint.Dirty());
}

void OnCaptureChanged(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  WindowState* state = FindStateHolding(hwnd);
  ControlState* control = state ? state->FindControl(hwnd) : nullptr;
  if (!control) return;
  // Lost while another window loads, the capture still ends the drag after.
  if (HoldIfUserAction(*state->form, hwnd, WM_CAPTURECHANGED, wparam, lparam)) return;
  Event lost(*state->form, control->description->name, EventKind::CaptureLost);
  RaiseEvent(lost);
}

}  // namespace

LRESULT CALLBACK PictureBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      OnPaint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole client area itself
    case WM_CAPTURECHANGED:
      OnCaptureChanged(hwnd, wparam, lparam);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace tintora::forms
