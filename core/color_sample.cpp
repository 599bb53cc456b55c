/*
 * Derives the packed colour value and three display texts from one ColorSample; UpdateColorValue
 * must run after R, G or B change, since ColorDecText reads Value.
 */
#include "core/color_sample.h"

namespace tintora {

void UpdateColorValue(ColorSample& sample) {
  // R=1, G=2, B=3 gives 197121.
  sample.Value = sample.R + sample.G * 256 + sample.B * 65536;
}

Text ColorHexText(const ColorSample& sample) {
  const Text r = ToHexText(sample.R);
  const Text g = ToHexText(sample.G);
  const Text b = ToHexText(sample.B);
  return ConcatText({"#", r, g, b});
}

Text ColorDecText(const ColorSample& sample) { return ToDecimalText(sample.Value); }

Text ColorRgbText(const ColorSample& sample) {
  const Text r = ToDecimalText(sample.R);
  const Text g = ToDecimalText(sample.G);
  const Text b = ToDecimalText(sample.B);
  return ConcatText({r, ",", g, ",", b});
}

}  // namespace tintora
