// The program's only two variables; everything else lives in its controls.
#pragma once

#include "core/color_sample.h"

namespace tintora {

// The period of both sampling ticks: 时钟1 of the main window and Get of the
// preview.
constexpr int kSamplingPeriodMs = 100;

// The last colour read, written by both windows' sampling ticks.
ColorSample& TheColorSample();
// The identifier of the latest F3 registration, 0 when it failed.
int& HotkeyId();

}  // namespace tintora
