#pragma once

#include "platform/forms/window_state.h"

namespace tintora::forms {

// Stores the period (negative counts as 0) and restarts the system timer,
// unless the period is the one the timer already has.
void ApplyTimerPeriod(ControlState& timer, int period_ms);

}  // namespace tintora::forms
