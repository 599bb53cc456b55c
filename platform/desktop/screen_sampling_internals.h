// Test-only access to how a pixel read becomes a colour sample.
#pragma once

#include <windows.h>

#include "core/color_sample.h"

namespace tintora {

// R, G and B from a GetPixel result; CLR_INVALID gives white.
void StorePixelColor(COLORREF pixel, ColorSample& sample);

}  // namespace tintora
