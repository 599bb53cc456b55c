// Reading and writing the properties of windows and controls.
#include "platform/forms/forms.h"
#include "platform/forms/timers.h"
#include "platform/forms/window_classes.h"
#include "platform/pictures/icons.h"
#include "platform/pictures/picture.h"
#include "platform/win/gbk.h"

namespace tintora::forms {

namespace {

ControlState& RequireKind(const Form& form, const char* name, ControlKind kind) {
  ControlState& control = RequireControl(form, name);
  if (control.description->kind != kind) Misuse("forms: property of another kind of control");
  return control;
}

Text WindowText(HWND hwnd) {
  const WideText text = WindowTextOf(hwnd);
  return GbkFromWide(text.CStr(), text.Length());
}

// Sets a control's text; false, with nothing done, when it shows it already.
// The text written last is compared, not the window's own read back: that
// takes two messages to the control (three calls into the window manager
// each, for an edit box), for each of the seven texts the sampling ticks
// write ten times a second while the colour under the pointer stays the same.
bool WriteControlText(ControlState& control, TextView text) {
  if (control.shows_written_text && CompareText(control.written_text, text) == 0) return false;
  // Its own change notification (WM_SETTEXT, EN_CHANGE) forgets the old text
  // inside this call; the new one is known once it returns.
  const bool written = SetWindowTextW(control.hwnd, WideFromGbk(text).CStr()) != FALSE;
  control.written_text = Text::Copy(text);
  control.shows_written_text = written;
  return true;
}

// The part `behind` (in the top-level window's client coordinates) of each
// visible window inside `top`, frames included, at any depth: RDW_ALLCHILDREN
// takes in the children of the top-level window's own children. The form's
// list of controls finds those, not a walk of the window tree, each step of
// which is a request to the window server.
void InvalidateInnerWindows(HWND top, const RECT& behind) {
  WindowState* state = FindWindowState(top);
  if (!state) return;
  for (ControlState& control : state->controls) {
    const ControlDescription& description = *control.description;
    if (description.parent || description.kind == ControlKind::MenuItem ||
        description.kind == ControlKind::Timer || !IsWindowVisible(control.hwnd)) {
      continue;
    }
    RECT overlap;
    const RECT child = WindowRectIn(control.hwnd, top);
    if (!IntersectRect(&overlap, &child, &behind)) continue;
    MapWindowPoints(top, control.hwnd, reinterpret_cast<POINT*>(&overlap), 2);
    RedrawWindow(control.hwnd, &overlap, nullptr,
                 RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

// A transparent label has no background of its own, so what lies behind it
// is repainted before the new text is drawn: no trace of the old one stays.
// The part of the top-level window under the label and of every visible
// window inside it, the label among them, is invalidated, and all of it is
// painted at once, parents before children. The top-level window's own frame
// is not: given RDW_FRAME, Wine repaints a top-level window's whole frame
// whatever the rectangle and tells the shell, whose taskbar then lays out all
// of its buttons again.
// A label not on the screen (its window not shown yet, or hidden in the tray)
// has nothing behind it to repaint; its window paints whole when it shows.
void RepaintBehindLabel(HWND label) {
  if (!IsWindowVisible(label)) return;
  HWND top = GetAncestor(label, GA_ROOT);
  const RECT behind = WindowRectIn(label, top);
  RedrawWindow(top, &behind, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
  InvalidateInnerWindows(top, behind);
  RedrawWindow(top, nullptr, nullptr, RDW_ERASENOW | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// A window left where a monitor used to be (one unplugged or switched off
// while the window was hidden) would be shown where nobody can reach it: it
// goes to the middle of the primary monitor's work area first. A window still
// partly on a monitor stays where the user put it.
void BringOntoAMonitor(HWND hwnd) {
  // For a minimised window Windows judges the place it is restored to.
  if (MonitorFromWindow(hwnd, MONITOR_DEFAULTTONULL)) return;
  MONITORINFO primary{};
  primary.cbSize = sizeof primary;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary) ||
      !GetWindowPlacement(hwnd, &placement)) {
    return;
  }
  const RECT& work = primary.rcWork;
  RECT& normal = placement.rcNormalPosition;
  const LONG width = normal.right - normal.left;
  const LONG height = normal.bottom - normal.top;
  // The middle of the work area, from its top left.
  const LONG left = (work.right - work.left - width) / 2;
  const LONG top = (work.bottom - work.top - height) / 2;
  if (IsIconic(hwnd)) {
    // The restored place is kept in work-area coordinates, whose origin is
    // the primary work area's top left.
    normal = RECT{left, top, left + width, top + height};
    // Hidden and minimised it stays: the show that follows brings it back.
    placement.showCmd = SW_HIDE;
    (void)SetWindowPlacement(hwnd, &placement);  // where it fails, the window stays put
    return;
  }
  (void)SetWindowPos(hwnd, nullptr, work.left + left, work.top + top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);  // as above
}

}  // namespace

bool GetProperty(const Form& window, VisibleProperty) {
  return IsWindowVisible(RequireWindow(window).hwnd) != FALSE;
}

void SetProperty(const Form& window, VisibleProperty, bool visible) {
  WindowState& state = RequireWindow(window);
  if (visible) BringOntoAMonitor(state.hwnd);
  // SW_SHOW activates the window but keeps a minimised one minimised.
  ShowWindow(state.hwnd, visible ? SW_SHOW : SW_HIDE);
}

void SetProperty(const Form& window, AlwaysOnTopProperty, bool on_top) {
  WindowState& state = RequireWindow(window);
  constexpr UINT kFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
  SetWindowPos(state.hwnd, on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kFlags);
  if (on_top) return;
  // Windows makes the windows this one owns non-topmost with it: those of
  // them that are always on top are made so again. No other window changed.
  for (WindowState* other : LoadedWindows()) {
    if (!other->form->window.always_on_top || GetWindow(other->hwnd, GW_OWNER) != state.hwnd)
      continue;
    SetWindowPos(other->hwnd, HWND_TOPMOST, 0, 0, 0, 0, kFlags);
  }
}

void SetProperty(const Form& window, const char* control, MousePointerProperty,
                 ByteSpan cursor_file) {
  ControlState& state = RequireControl(window, control);
  // Empty bytes, or bytes that make no cursor, leave the default arrow.
  state.cursor = cursor_file.empty() ? Icon() : MakeCursorFromFile(cursor_file);
  // Setting the pointer onto its own place makes the new shape show at once.
  POINT at;
  if (GetCursorPos(&at)) SetCursorPos(at.x, at.y);
}

void SetProperty(const Form& window, const char* control, BackColorProperty, std::int32_t color) {
  ControlState& state = RequireKind(window, control, ControlKind::PictureBox);
  const COLORREF back_color =
      color == kButtonFaceColor ? GetSysColor(COLOR_BTNFACE) : static_cast<COLORREF>(color);
  // The same colour again shows nothing new: no brush, no repaint.
  if (state.back_brush && back_color == state.back_color) return;
  state.back_color = back_color;
  // A new colour makes a new brush; the previous one is deleted with the reset.
  state.back_brush.Reset(CreateSolidBrush(state.back_color));
  InvalidateRect(state.hwnd, nullptr, FALSE);
}

void SetProperty(const Form& window, const char* control, PictureProperty, ByteSpan image_file) {
  ControlState& state = RequireKind(window, control, ControlKind::PictureBox);
  state.picture.reset();
  if (!image_file.empty()) state.picture = DecodePicture(image_file);
  InvalidateRect(state.hwnd, nullptr, FALSE);
}

Text GetProperty(const Form& window, const char* control, ContentProperty) {
  return WindowText(RequireKind(window, control, ControlKind::EditBox).hwnd);
}

void SetProperty(const Form& window, const char* control, ContentProperty, TextView text) {
  (void)WriteControlText(RequireKind(window, control, ControlKind::EditBox), text);
}

Text GetProperty(const Form& window, const char* control, CaptionProperty) {
  ControlState& state = RequireKind(window, control, ControlKind::Button);
  if (state.written_text.Length() == 0) return Text();
  return Text::Copy(state.written_text);
}

void SetProperty(const Form& window, const char* control, CaptionProperty, TextView text) {
  ControlState& state = RequireControl(window, control);
  switch (state.description->kind) {
    case ControlKind::Button:
      (void)WriteControlText(state, text);
      return;
    case ControlKind::TransparentLabel:
      // An unchanged text leaves nothing behind the label to repaint.
      if (WriteControlText(state, text)) RepaintBehindLabel(state.hwnd);
      return;
    default:
      Misuse("forms: Caption of another kind of control");
  }
}

bool GetProperty(const Form& window, const char* control, CheckedProperty) {
  HWND box = RequireKind(window, control, ControlKind::CheckBox).hwnd;
  return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int GetProperty(const Form& window, const char* control, CurrentSelectionProperty) {
  HWND combo = RequireKind(window, control, ControlKind::ComboBox).hwnd;
  return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
}

void SetProperty(const Form& window, const char* control, TimerPeriodProperty, int period_ms) {
  ApplyTimerPeriod(RequireKind(window, control, ControlKind::Timer), period_ms);
}

}  // namespace tintora::forms
