// Reading and writing the properties of windows and controls.
#include <cwchar>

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

// True when the window already shows exactly `text`. Reading a window's
// own text is a message within this process; setting it asks the window
// server and repaints, which the sampling ticks would do for nothing every
// 100 ms while the colour under the pointer stays the same.
bool ShowsText(HWND hwnd, const WideText& text) {
  const int length = GetWindowTextLengthW(hwnd);
  if (length < 0 || static_cast<std::size_t>(length) != text.Length()) return false;
  // The sampled texts are short: they are read back without an allocation.
  constexpr int kShortText = 32;
  if (length <= kShortText) {
    wchar_t shown[kShortText + 1];
    const int copied = GetWindowTextW(hwnd, shown, kShortText + 1);
    return copied == length && std::wmemcmp(shown, text.CStr(), text.Length()) == 0;
  }
  const WideText shown = WindowTextOf(hwnd);
  return shown.Length() == text.Length() &&
         std::wmemcmp(shown.CStr(), text.CStr(), text.Length()) == 0;
}

// Sets the window's text; false, with nothing done, when it shows it already.
bool SetWindowTextGbk(HWND hwnd, TextView text) {
  const WideText wide = WideFromGbk(text);
  if (ShowsText(hwnd, wide)) return false;
  SetWindowTextW(hwnd, wide.CStr());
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
  (void)SetWindowTextGbk(RequireKind(window, control, ControlKind::EditBox).hwnd, text);
}

Text GetProperty(const Form& window, const char* control, CaptionProperty) {
  ControlState& state = RequireKind(window, control, ControlKind::Button);
  if (state.caption.Length() == 0) return Text();
  return Text::Copy(state.caption);
}

void SetProperty(const Form& window, const char* control, CaptionProperty, TextView text) {
  ControlState& state = RequireControl(window, control);
  switch (state.description->kind) {
    case ControlKind::Button:
      state.caption = Text::Copy(text);
      (void)SetWindowTextGbk(state.hwnd, text);
      return;
    case ControlKind::TransparentLabel:
      // An unchanged text leaves nothing behind the label to repaint.
      if (SetWindowTextGbk(state.hwnd, text)) RepaintBehindLabel(state.hwnd);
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
