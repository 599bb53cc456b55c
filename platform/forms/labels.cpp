// Labels: the plain hidden label that turns message 0x8075 into its
// FeedbackEvent, and the transparent label that draws only its text.
#include "platform/forms/event_dispatch.h"
#include "platform/forms/reentry.h"
#include "platform/forms/window_classes.h"
#include "platform/win/gbk.h"
#include "platform/win/gdi.h"
#include "platform/win/private_messages.h"

namespace tintora::forms {

namespace {

LRESULT OnFeedback(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  WindowState* state = FindStateHolding(hwnd);
  ControlState* control = state ? state->FindControl(hwnd) : nullptr;
  if (!control) return 0;
  if (HoldIfUserAction(*state->form, hwnd, kLabelFeedbackMessage, wparam, lparam)) return 0;
  Event feedback(*state->form, control->description->name, EventKind::FeedbackEvent);
  feedback.SetArg(0, static_cast<std::int32_t>(wparam));
  feedback.SetArg(1, static_cast<std::int32_t>(lparam));
  RaiseEvent(feedback);
  return feedback.HasResult() ? feedback.Result() : 0;
}

// The label keeps its font in the window's user data (WM_SETFONT/WM_GETFONT).
HFONT LabelFont(HWND hwnd) {
  return reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void OnPaintTransparent(HWND hwnd) {
  PaintDC paint(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  const WideText text = WindowTextOf(hwnd);

  ControlState* control = ControlOf(hwnd);
  const bool centred = control && (control->description->flags & kCentred);
  const HFONT font =
      LabelFont(hwnd) ? LabelFont(hwnd) : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SelectionScope select_font(paint.Get(), font);
  SetBkMode(paint.Get(), TRANSPARENT);
  SetTextColor(paint.Get(), RGB(0, 0, 0));
  DrawTextW(paint.Get(), text.CStr(), static_cast<int>(text.Length()), &client,
            DT_SINGLELINE | DT_VCENTER | (centred ? DT_CENTER : DT_LEFT) | DT_NOPREFIX);
}

LRESULT OnSetFont(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(wparam));
  if (LOWORD(lparam)) InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// What both kinds of label do alike: keep their font, and know when their
// text changes.
LRESULT CommonLabelMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFONT:
      return OnSetFont(hwnd, wparam, lparam);
    case WM_GETFONT:
      return static_cast<LRESULT>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    case WM_SETTEXT:
      ForgetWrittenText(ControlOf(hwnd));  // whoever sets it
      return DefWindowProcW(hwnd, message, wparam, lparam);
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kLabelFeedbackMessage) return OnFeedback(hwnd, wparam, lparam);
  return CommonLabelMessage(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK TransparentLabelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      OnPaintTransparent(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // no background of its own: the parent shows through
    case WM_NCHITTEST:
      // Mouse input passes to whatever lies beneath, so a press on the words
      // inside a picture box is a press on the box.
      return HTTRANSPARENT;
    default:
      return CommonLabelMessage(hwnd, message, wparam, lparam);
  }
}

}  // namespace tintora::forms
