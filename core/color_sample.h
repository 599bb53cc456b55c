// The one record of the last colour read, and the texts made from it.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace tintora {

struct ColorSample {
  std::int32_t R = 0;
  std::int32_t G = 0;
  std::int32_t B = 0;
  // R + G*256 + B*65536: the Windows colour-value layout (red lowest).
  std::int32_t Value = 0;
};

// Recomputes Value from R, G and B.
void UpdateColorValue(ColorSample& sample);

// "#" and the three components in hex without leading zeros: #5FF0.
Text ColorHexText(const ColorSample& sample);
// Value in decimal.
Text ColorDecText(const ColorSample& sample);
// "R,G,B" in decimal, no spaces.
Text ColorRgbText(const ColorSample& sample);

}  // namespace tintora
