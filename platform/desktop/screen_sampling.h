// The screen pixel and the pointer position.
#pragma once

#include "core/color_sample.h"

namespace tintora {

// Fills R, G and B of the sample (Value is left alone) with the colour of the
// screen pixel under the pointer's hot spot; an unreadable pixel reads as
// white.
void ReadColorAtCursor(ColorSample& sample);

// The pointer in the program's own (DPI-virtualised) screen coordinates, the
// ones its windows are placed in; (0, 0) when the system cannot report it.
// Both coordinates come from one reading: under Wine each reading is a
// round trip to the Wine server and one to the X server, and the preview
// asks every 10 ms.
struct CursorPosition {
  int x = 0;
  int y = 0;
};
CursorPosition GetCursorPosition();

}  // namespace tintora
