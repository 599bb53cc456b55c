// The screen pixel and the pointer position.
#pragma once

#include "core/color_sample.h"

namespace tintora {

// Fills R, G and B of the sample (Value is left alone) with the colour of the
// screen pixel under the pointer's hot spot; an unreadable pixel reads as
// white.
void ReadColorAtCursor(ColorSample& sample);

// The pointer in the program's own (DPI-virtualised) screen coordinates, the
// ones its windows are placed in; 0 when the system cannot report it.
int GetCursorX();
int GetCursorY();

}  // namespace tintora
