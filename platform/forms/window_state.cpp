/*
 * Keeps a process-wide registry of the states of loaded windows and finds windows and controls in
 * it by form, window handle or control name, each by a linear scan. Each state is held by a
 * unique_ptr, so its address stays the same when the vector grows. AddWindowState creates a form's
 * state and ForgetWindowState destroys it. RequireWindow and RequireControl turn a failed lookup
 * into Misuse, which writes a debug string and ends the program.
 */
#include "platform/forms/window_state.h"

#include <cstring>

#include "platform/win/fatal_end.h"

namespace tintora::forms {

namespace {

// Built on first call, so lookups made while other statics are initialised still find it
// constructed.
std::vector<std::unique_ptr<WindowState>>& Registry() {
  static std::vector<std::unique_ptr<WindowState>> windows;
  return windows;
}

}  // namespace

ControlState* WindowState::FindControl(const char* name) {
  if (!name) return nullptr;
  for (ControlState& control : controls) {
    // Each control's description is dereferenced here, so every control in the list must have one.
    if (std::strcmp(control.description->name, name) == 0) return &control;
  }
  return nullptr;
}

ControlState* WindowState::FindControl(HWND control_hwnd) {
  if (!control_hwnd) return nullptr;
  for (ControlState& control : controls) {
    if (control.hwnd == control_hwnd) return &control;
  }
  return nullptr;
}

WindowState* FindWindowState(const Form& form) {
  for (auto& window : Registry()) {
    if (window->form == &form) return window.get();
  }
  return nullptr;
}

WindowState* FindWindowState(HWND hwnd) {
  if (!hwnd) return nullptr;
  for (auto& window : Registry()) {
    if (window->hwnd == hwnd) return window.get();
  }
  return nullptr;
}

WindowState* FindStateHolding(HWND hwnd) {
  if (!hwnd) return nullptr;
  for (auto& window : Registry()) {
    if (window->hwnd == hwnd || window->FindControl(hwnd)) return window.get();
  }
  return nullptr;
}

WindowState& AddWindowState(const Form& form) {
  auto state = std::make_unique<WindowState>();
  state->form = &form;
  Registry().push_back(std::move(state));
  // back() is the state just pushed; the unique_ptr keeps this reference valid when later
  // push_backs reallocate the vector.
  return *Registry().back();
}

void ForgetWindowState(const WindowState& state) {
  auto& windows = Registry();
  for (auto it = windows.begin(); it != windows.end(); ++it) {
    if (it->get() == &state) {
      // Erasing destroys the state: the reference passed in, and any pointer from LoadedWindows to
      // it, are invalid afterwards.
      windows.erase(it);
      return;
    }
  }
}

std::vector<WindowState*> LoadedWindows() {
  std::vector<WindowState*> result;
  for (auto& window : Registry()) result.push_back(window.get());
  return result;
}

void ForgetWrittenText(ControlState* control) {
  if (control) control->shows_written_text = false;
}

void Misuse(const char* what) {
  OutputDebugStringA(what);
  EndAtOnce(FatalEnd::kMisuse);
}

WindowState& RequireWindow(const Form& form) {
  WindowState* state = FindWindowState(form);
  // A state has a handle from WM_NCCREATE and is forgotten at WM_NCDESTROY:
  // with one, its window exists.
  if (!state || !state->hwnd) Misuse("forms: window not loaded");
  return *state;
}

ControlState& RequireControl(const Form& form, const char* control) {
  ControlState* state = RequireWindow(form).FindControl(control);
  // A control that is named but has no handle counts as missing, just like an unknown name.
  if (!state || !state->hwnd) Misuse("forms: no such control");
  return *state;
}

}  // namespace tintora::forms
