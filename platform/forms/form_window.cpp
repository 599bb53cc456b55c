// The procedure of every form's top-level window.
#include <windows.h>

#include "platform/forms/event_dispatch.h"
#include "platform/forms/event_suppression.h"
#include "platform/forms/reentry.h"
#include "platform/forms/window_classes.h"
#include "platform/forms/window_state.h"
#include "platform/shell/tray_icon.h"
#include "platform/shell/tray_notification.h"
#include "platform/win/private_messages.h"

namespace tintora::forms {

namespace {

LRESULT OnClose(WindowState& state, HWND hwnd) {
  Event request(*state.form, nullptr, EventKind::CloseRequest);
  RaiseEvent(request);
  if (request.ReturnedFalse() && IsWindow(hwnd)) return 0;  // the close is refused
  DestroyWindow(hwnd);
  return 0;
}

void OnCommand(WindowState& state, WPARAM wparam, LPARAM lparam) {
  const HWND control_hwnd = reinterpret_cast<HWND>(lparam);
  if (control_hwnd) {
    ControlState* control = state.FindControl(control_hwnd);
    if (!control || HIWORD(wparam) != BN_CLICKED) return;
    const ControlKind kind = control->description->kind;
    if (kind != ControlKind::Button && kind != ControlKind::CheckBox) return;
    Event click(*state.form, control->description->name, EventKind::Click);
    RaiseEvent(click);
    return;
  }
  const UINT id = LOWORD(wparam);
  if (HIWORD(wparam) != 0 || id < kFirstMenuCommand || id >= kMenuCommandLimit) return;
  // The position among the window's menu items, in form order.
  std::size_t position = id - kFirstMenuCommand;
  for (const ControlState& control : state.controls) {
    if (control.description->kind != ControlKind::MenuItem) continue;
    if (position-- == 0) {
      Event chosen(*state.form, control.description->name, EventKind::MenuItemChosen);
      RaiseEvent(chosen);
      return;
    }
  }
  // Identifiers beyond the menu list are ignored.
}

// Edit boxes are black on white in the read-only state too; check boxes and
// group boxes are black on the button face.
LRESULT OnControlColor(WindowState& state, HDC dc, HWND control_hwnd, UINT message) {
  ControlState* control = state.FindControl(control_hwnd);
  const bool edit_like = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ||
                         (control && (control->description->kind == ControlKind::EditBox ||
                                      control->description->kind == ControlKind::ComboBox));
  SetTextColor(dc, RGB(0, 0, 0));
  if (edit_like) {
    SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  }
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// A control with its own pointer shows it while the pointer is over it.
// Windows sends no WM_SETCURSOR while the mouse is captured, so the pointer
// set when a drag began stays for the whole drag.
bool OnSetCursor(WindowState& state, HWND under_pointer, UINT hit_test) {
  ControlState* control = state.FindControl(under_pointer);
  if (!control || !control->cursor || hit_test != HTCLIENT) return false;
  SetCursor(control->cursor.Get());
  return true;
}

void OnTrayNotify(WindowState& state, LPARAM lparam) {
  const int code = TrayNotificationCode(lparam);
  if (code == 0) return;
  Event tray(*state.form, nullptr, EventKind::TrayIconEvent);
  tray.SetArg(0, code);
  RaiseEvent(tray);
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT paint;
  BeginPaint(hwnd, &paint);  // erases with the class's button-face brush
  const RECT dirty = paint.rcPaint;
  EndPaint(hwnd, &paint);
  InvalidateTransparentChildren(hwnd, dirty);
}

void OnUnloadMessage(WindowState& state, HWND hwnd) {
  if (!state.unload_pending) return;  // a load in between took it back
  state.unload_pending = false;
  DestroyWindow(hwnd);
}

void OnDestroy(WindowState& state, HWND hwnd) {
  // ExitProgram leaves tray icons to the shell; every other destruction,
  // one during another window's load included, takes the window's icon with
  // it.
  if (!ProgramExiting() && state.tray.HasIcon()) state.tray.Remove(hwnd);
}

void OnNcDestroy(WindowState& state) {
  ForgetWindowState(state);
  if (LoadedWindows().empty()) PostQuitMessage(0);
}

}  // namespace

LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // The state learns its handle before any other message arrives.
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    static_cast<WindowState*>(create->lpCreateParams)->hwnd = hwnd;
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  WindowState* state = FindWindowState(hwnd);
  if (!state) return DefWindowProcW(hwnd, message, wparam, lparam);
  // An edit box's text changed, whoever changed it: noted before the
  // notification can be held back, for the next write compares with it.
  if (message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE)
    ForgetWrittenText(state->FindControl(reinterpret_cast<HWND>(lparam)));
  if (HoldIfUserAction(*state->form, hwnd, message, wparam, lparam)) return 0;

  switch (message) {
    case WM_CLOSE:
      return OnClose(*state, hwnd);
    case WM_QUERYENDSESSION:
      // A tray utility that keeps no data never stands in the way of log-off
      // or shutdown.
      return TRUE;
    case WM_COMMAND:
      OnCommand(*state, wparam, lparam);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      return OnControlColor(*state, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam),
                            message);
    case WM_SETCURSOR:
      if (OnSetCursor(*state, reinterpret_cast<HWND>(wparam), LOWORD(lparam))) return TRUE;
      break;
    case kTrayNotifyMessage:
      OnTrayNotify(*state, lparam);
      return 0;
    case kUnloadWindowMessage:
      OnUnloadMessage(*state, hwnd);
      return 0;
    case WM_PAINT:
      OnPaint(hwnd);
      return 0;
    case WM_DESTROY:
      OnDestroy(*state, hwnd);
      return 0;
    case WM_NCDESTROY:
      OnNcDestroy(*state);
      return DefWindowProcW(hwnd, message, wparam, lparam);
    default:
      if (message == TaskbarCreatedMessage()) {
        // The shell restarted and forgot every icon: add ours again.
        if (state->tray.HasIcon()) state->tray.OnTaskbarCreated(hwnd);
        return 0;
      }
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace tintora::forms
