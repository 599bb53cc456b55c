// LoadWindow: creates a form's window and controls, raises WindowCreated
// and shows the window.
#include "platform/forms/event_dispatch.h"
#include "platform/forms/event_suppression.h"
#include "platform/forms/forms.h"
#include "platform/forms/reentry.h"
#include "platform/forms/timers.h"
#include "platform/forms/window_classes.h"
#include "platform/win/gbk.h"

namespace tintora::forms {

namespace {

const wchar_t* ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::EditBox:
      return L"EDIT";
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::GroupBox:
      return L"BUTTON";
    case ControlKind::ComboBox:
      return L"COMBOBOX";
    case ControlKind::PictureBox:
      return kPictureBoxClass;
    case ControlKind::Label:
      return kLabelClass;
    case ControlKind::TransparentLabel:
      return kTransparentLabelClass;
    case ControlKind::Timer:
      return kTimerClass;
    case ControlKind::MenuItem:
      break;
  }
  return nullptr;
}

HFONT FontFor(WindowState& state, const FontDescription* description) {
  if (!description) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const FormFont& made : state.fonts) {
    if (made.description == description) return made.font.Get();
  }
  LOGFONTW font{};
  font.lfHeight = description->height;
  font.lfWeight = description->weight;
  font.lfCharSet = description->charset;
  font.lfOutPrecision = description->out_precision;
  font.lfClipPrecision = description->clip_precision;
  font.lfQuality = description->quality;
  font.lfPitchAndFamily = description->pitch_and_family;
  const WideText face = WideFromGbk(description->face);
  // lfFaceName came zeroed; a face longer than it has room for is cut.
  for (std::size_t i = 0; i < face.Length() && i < LF_FACESIZE - 1; ++i) {
    font.lfFaceName[i] = face.CStr()[i];
  }
  state.fonts.push_back(FormFont{description, Font(CreateFontIndirectW(&font))});
  return state.fonts.back().font.Get();
}

void FillComboBox(HWND combo, const ControlDescription& description) {
  for (int i = 0; i < description.item_count; ++i) {
    const WideText item = WideFromGbk(description.items[i]);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.CStr()));
  }
  // List items one pixel taller than the font's default.
  const LRESULT item_height = SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
  if (item_height > 0) SendMessageW(combo, CB_SETITEMHEIGHT, 0, item_height + 1);
  // The stored index applies once every item is in: above the last selects
  // the last, below -1 selects nothing.
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  int selected = description.selected;
  if (selected > count - 1) selected = count - 1;
  if (selected < -1) selected = -1;
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

HWND CreateControl(WindowState& state, ControlState& control, HWND parent, int id) {
  const ControlDescription& d = *control.description;
  DWORD style = WS_CHILD | d.style;
  if (!(d.flags & kHidden) && d.kind != ControlKind::Timer) style |= WS_VISIBLE;
  if (d.flags & kDisabled) style |= WS_DISABLED;
  if (d.flags & kTabStop) style |= WS_TABSTOP;
  DWORD ex_style = d.ex_style;
  if (d.kind == ControlKind::GroupBox) ex_style |= WS_EX_CONTROLPARENT;  // Tab enters the group
  if (d.kind == ControlKind::TransparentLabel) ex_style |= WS_EX_TRANSPARENT;
  const int height =
      d.kind == ControlKind::ComboBox && d.dropped_height > d.height ? d.dropped_height : d.height;
  const WideText text = WideFromGbk(d.text);
  HWND hwnd = CreateWindowExW(ex_style, ClassOf(d.kind), text.CStr(), style, d.left, d.top, d.width,
                              height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return nullptr;
  control.hwnd = hwnd;
  if (d.kind != ControlKind::Timer) {
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(state, d.font)), FALSE);
  }
  switch (d.kind) {
    case ControlKind::GroupBox:
      SubclassGroupBox(hwnd);
      break;
    case ControlKind::ComboBox:
      FillComboBox(hwnd, d);
      break;
    case ControlKind::Button:
    case ControlKind::EditBox:
    case ControlKind::TransparentLabel:
      // Made showing the form's text: the first write of the same is spared.
      control.written_text = Text::Copy(d.text);
      control.shows_written_text = true;
      break;
    case ControlKind::PictureBox:
      control.back_color = d.back_color == kButtonFaceColor ? GetSysColor(COLOR_BTNFACE)
                                                            : static_cast<COLORREF>(d.back_color);
      if (d.back_color != kButtonFaceColor)
        control.back_brush.Reset(CreateSolidBrush(control.back_color));
      break;
    case ControlKind::Timer:
      ApplyTimerPeriod(control, d.timer_period);
      break;
    default:
      break;
  }
  return hwnd;
}

// Parents first, otherwise in the form's order. Windows puts a new child
// window below its siblings (a dialog's tab order is its template's order for
// that reason), so creation in form order stacks the first on top without a
// move per control. Children of one container are all made in one pass.
bool CreateControls(WindowState& state) {
  std::size_t created = 0;
  const std::size_t total = state.controls.size();
  std::size_t menu_items = 0;
  for (ControlState& control : state.controls) {
    if (control.description->kind == ControlKind::MenuItem) ++menu_items;
  }
  while (created + menu_items < total) {
    const std::size_t before = created;
    for (std::size_t i = 0; i < total; ++i) {
      ControlState& control = state.controls[i];
      if (control.hwnd || control.description->kind == ControlKind::MenuItem) continue;
      HWND parent = state.hwnd;
      if (control.description->parent) {
        ControlState* container = state.FindControl(control.description->parent);
        if (!container || !container->hwnd) continue;  // not yet created
        parent = container->hwnd;
      }
      if (!CreateControl(state, control, parent, static_cast<int>(i) + 1)) return false;
      ++created;
    }
    if (created == before) return false;  // a parent that never comes
  }
  return true;
}

HWND CreateFormWindow(WindowState& state, HWND owner) {
  const WindowDescription& w = state.form->window;
  DWORD style = w.style;
  DWORD ex_style = w.ex_style | WS_EX_CONTROLPARENT;
  if (w.always_on_top) ex_style |= WS_EX_TOPMOST;
  if (owner) style |= WS_POPUP;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - w.width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - w.height) / 2;
  const WideText title = WideFromGbk(w.title);
  HWND hwnd =
      CreateWindowExW(ex_style, kFormWindowClass, title.CStr(), style & ~WS_VISIBLE, left, top,
                      w.width, w.height, owner, nullptr, GetModuleHandleW(nullptr), &state);
  if (!hwnd) return nullptr;
  RECT placed;
  GetWindowRect(hwnd, &placed);
  if (placed.left != left || placed.top != top || placed.right - placed.left != w.width ||
      placed.bottom - placed.top != w.height) {
    MoveWindow(hwnd, left, top, w.width, w.height, FALSE);
  }
  return hwnd;
}

// Steps 4 and 5 of a load, with events suppressed: the window and its
// controls, then the messages that came meanwhile. False, with nothing left
// behind, when the window cannot be made.
bool CreateQuietly(const Form& form, HWND owner_hwnd) {
  const WindowCreation creation(form);
  WindowState& state = AddWindowState(form);
  state.controls.resize(form.control_count);
  for (std::size_t i = 0; i < form.control_count; ++i) {
    state.controls[i].description = &form.controls[i];
  }
  if (CreateFormWindow(state, owner_hwnd) && CreateControls(state)) {
    DispatchWaitingMessages();
    return true;
  }
  // A window that Windows made and then destroyed itself (its creation
  // failed after WM_NCCREATE) has had its state forgotten already, on
  // WM_NCDESTROY: the state is looked up again, never read from before.
  if (WindowState* left = FindWindowState(form)) {
    if (left->hwnd && IsWindow(left->hwnd)) {
      DestroyWindow(left->hwnd);  // forgets the state on WM_NCDESTROY
    } else {
      ForgetWindowState(*left);
    }
  }
  return false;
}

// Steps 6 and 7. False when the window was gone already: a message
// dispatched meanwhile destroyed it.
bool RaiseCreatedAndShow(const Form& form) {
  const WindowState* state = FindWindowState(form);
  if (!state) return false;
  const HWND hwnd = state->hwnd;
  Event created(form, nullptr, EventKind::WindowCreated);
  RaiseEvent(created);
  state = FindWindowState(form);
  if (state && state->hwnd == hwnd && IsWindow(hwnd) && form.window.visible) {
    // A window that takes no input does not take the focus either.
    ShowWindow(hwnd, (form.window.style & WS_DISABLED) ? SW_SHOWNA : SW_SHOW);
  }
  return true;
}

void BringForward(HWND hwnd) {
  if (IsIconic(hwnd)) {
    ShowWindow(hwnd, SW_RESTORE);
  } else {
    SetActiveWindow(hwnd);
  }
}

}  // namespace

bool LoadWindow(const Form& form, const Form* owner) {
  RegisterWindowClasses();
  HWND owner_hwnd = nullptr;
  if (owner) {
    WindowState* owner_state = FindWindowState(*owner);
    if (!owner_state || !IsWindow(owner_state->hwnd)) return false;
    owner_hwnd = owner_state->hwnd;
  }
  // The messages already waiting run their events first; a handler among
  // them may load this very form, so look for it afterwards.
  DispatchWaitingMessages();
  if (WindowState* existing = FindWindowState(form)) {
    if (!existing->unload_pending) {
      BringForward(existing->hwnd);
      return true;
    }
    existing->unload_pending = false;
    DestroyWindow(existing->hwnd);
  }
  if (owner_hwnd && !IsWindow(owner_hwnd)) return false;
  if (!owner_hwnd && !form.window.show_in_taskbar) owner_hwnd = HiddenOwnerWindow();

  const bool made = CreateQuietly(form, owner_hwnd) && RaiseCreatedAndShow(form);
  ScheduleHeldActions();
  return made;
}

}  // namespace tintora::forms
