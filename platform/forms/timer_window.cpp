// Timers: invisible child windows whose WM_TIMER raises TimerTick.
#include "platform/forms/event_dispatch.h"
#include "platform/forms/timers.h"
#include "platform/forms/window_classes.h"

namespace tintora::forms {

namespace {
constexpr UINT_PTR kTimerId = 1000;
}

void ApplyTimerPeriod(ControlState& timer, int period_ms) {
  if (period_ms < 0) period_ms = 0;
  // The same period keeps a running timer on its schedule.
  if (period_ms == timer.timer_period) return;
  timer.timer_period = period_ms;
  if (timer.timer_running) {
    (void)KillTimer(timer.hwnd, kTimerId);
    timer.timer_running = false;
  }
  if (period_ms > 0) {
    timer.timer_running = SetTimer(timer.hwnd, kTimerId, static_cast<UINT>(period_ms), nullptr) != 0;
  }
}

LRESULT CALLBACK TimerWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER && wparam == kTimerId) {
    WindowState* state = RootStateOf(hwnd);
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
