// The program's only two variables; everything else lives in its controls.
#pragma once

#include "core/color_sample.h"

namespace tintora {

// The last colour read, written by both windows' sampling ticks.
ColorSample& TheColorSample();
// The identifier of the latest F3 registration, 0 when it failed.
int& HotkeyId();

}  // namespace tintora
