// What the layer keeps for each loaded window and each of its controls.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "core/text.h"
#include "platform/forms/form_description.h"
#include "platform/pictures/picture.h"
#include "platform/shell/tray_icon.h"
#include "platform/win/gdi.h"

namespace tintora::forms {

struct ControlState {
  const ControlDescription* description = nullptr;
  HWND hwnd = nullptr;
  // Picture boxes.
  COLORREF back_color = 0;
  Brush back_brush;  // null: the button-face system brush
  std::optional<::tintora::Picture> picture;
  // Any control with a MousePointer.
  Icon cursor;
  // Edit boxes, labels and buttons: the text the layer wrote last (a
  // button's Caption), and whether the control is known to show it still. A
  // change made by anyone else (a user typing, another program) forgets
  // that: see ForgetWrittenText.
  Text written_text;
  bool shows_written_text = false;
  // Timers.
  int timer_period = 0;  // 0: stopped; the system timer runs exactly when above 0
};

// A font of the form, made once for all the controls that name it.
struct FormFont {
  const FontDescription* description = nullptr;
  Font font;
};

struct WindowState {
  const Form* form = nullptr;
  HWND hwnd = nullptr;
  std::vector<ControlState> controls;  // in form order; never resized once loaded
  std::vector<FormFont> fonts;         // one per distinct font of the form
  TrayIcon tray;
  bool unload_pending = false;

  ControlState* FindControl(const char* name);
  ControlState* FindControl(HWND hwnd);
};

// The registry of loaded windows, one per form at most.
WindowState* FindWindowState(const Form& form);
WindowState* FindWindowState(HWND hwnd);
// The loaded window that is `hwnd` or holds it as one of its controls. Looked
// up in the registry, not through GetAncestor, a call into the window
// manager that the timers' hundred ticks a second would each make.
WindowState* FindStateHolding(HWND hwnd);
WindowState& AddWindowState(const Form& form);
void ForgetWindowState(const WindowState& state);
std::vector<WindowState*> LoadedWindows();

// The control's text was changed, by the layer or anyone else: what the
// layer wrote last is no longer known to be shown. Null: not a control.
void ForgetWrittenText(ControlState* control);

// Misuse of the layer (addressing what is not loaded) ends the program.
[[noreturn]] void Misuse(const char* what);
// The window state of a loaded form, or the end of the program.
WindowState& RequireWindow(const Form& form);
ControlState& RequireControl(const Form& form, const char* control);

}  // namespace tintora::forms
