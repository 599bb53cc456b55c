// The screen pixel under the pointer.
#pragma once

#include "core/color_sample.h"

namespace tintora {

// Fills R, G and B of the sample (Value is left alone) with the colour of the
// screen pixel under the pointer's hot spot; an unreadable pixel reads as
// white.
void ReadColorAtCursor(ColorSample& sample);

}  // namespace tintora
