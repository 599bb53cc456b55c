// Timers: invisible child windows whose WM_TIMER raises TimerTick.
#include "platform/forms/event_dispatch.h"
#include "platform/forms/timers.h"
#include "platform/forms/window_classes.h"

namespace tintora::forms {

namespace {

constexpr UINT_PTR kTimerId = 1000;

// The program's running timers tick in one phase: a timer that starts
// restarts the others, so that wherever their periods meet (the sampling
// ticks every 100 ms, the preview's moves every 10) their ticks come at
// once and the program wakes once for them, not once for each. Windows puts
// timers on its clock's ticks; Wine keeps each one's own phase. Only a start
// restarts them, never a tick: no timer is held off for longer than it takes
// the user to start another.
void RestartOtherRunningTimers(const ControlState& started) {
  for (WindowState* window : LoadedWindows()) {
    for (ControlState& control : window->controls) {
      if (&control == &started || control.description->kind != ControlKind::Timer ||
          control.timer_period <= 0) {
        continue;
      }
      // A timer the system refuses to restart keeps running as it was.
      (void)SetTimer(control.hwnd, kTimerId, static_cast<UINT>(control.timer_period), nullptr);
    }
  }
}

}  // namespace

void ApplyTimerPeriod(ControlState& timer, int period_ms) {
  if (period_ms < 0) period_ms = 0;
  // The same period keeps a running timer on its schedule.
  if (period_ms == timer.timer_period) return;
  if (timer.timer_period > 0) (void)KillTimer(timer.hwnd, kTimerId);  // it runs: nothing to report
  timer.timer_period = 0;
  // A timer the system would not start counts as stopped, so that the next
  // write of the same period tries again instead of finding it "running".
  if (period_ms > 0 && SetTimer(timer.hwnd, kTimerId, static_cast<UINT>(period_ms), nullptr)) {
    timer.timer_period = period_ms;
    RestartOtherRunningTimers(timer);
  }
}

LRESULT CALLBACK TimerWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER && wparam == kTimerId) {
    WindowState* state = FindStateHolding(hwnd);
    ControlState* control = state ? state->FindControl(hwnd) : nullptr;
    if (control) {
      Event tick(*state->form, control->description->name, EventKind::TimerTick);
      RaiseEvent(tick);
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace tintora::forms
