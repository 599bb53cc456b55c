/*
 * Checks the hex, decimal and comma-separated forms of a colour sample against worked cases, and
 * that a new sample is all zero. The hex form joins each component's unpadded hex, so 1,35,160 and
 * 18,3,160 both give "#123A0".
 */
#include "core/color_sample.h"

#include <gtest/gtest.h>

#include <string>

namespace tintora {
namespace {

struct FormsCase {
  int r, g, b;
  const char* hex;
  const char* dec;
  const char* rgb;
};

// The worked examples plus the edge cases that tell the forms apart.
const FormsCase kFormsCases[] = {
    {0, 0, 0, "#000", "0", "0,0,0"},
    {255, 255, 255, "#FFFFFF", "16777215", "255,255,255"},
    {5, 255, 0, "#5FF0", "65285", "5,255,0"},
    {255, 0, 0, "#FF00", "255", "255,0,0"},
    {0, 0, 255, "#00FF", "16711680", "0,0,255"},
    {0, 128, 255, "#080FF", "16744448", "0,128,255"},
    {18, 52, 86, "#123456", "5649426", "18,52,86"},
    {15, 15, 15, "#FFF", "986895", "15,15,15"},
    {240, 240, 240, "#F0F0F0", "15790320", "240,240,240"},
    {0, 255, 0, "#0FF0", "65280", "0,255,0"},
    {10, 11, 12, "#ABC", "789258", "10,11,12"},
    // Two colours with one hex form and different decimal forms.
    {1, 35, 160, "#123A0", "10494721", "1,35,160"},
    {18, 3, 160, "#123A0", "10486546", "18,3,160"},
};

class ColorFormsTest : public ::testing::TestWithParam<FormsCase> {};

// Each case sets R, G and B, recomputes Value, then compares every form; the last check holds
// ToDecimalText to std::to_string for the red component.
TEST_P(ColorFormsTest, MakesEachTextForm) {
  const FormsCase& c = GetParam();
  ColorSample sample;
  sample.R = c.r;
  sample.G = c.g;
  sample.B = c.b;
  UpdateColorValue(sample);
  // Value keeps R in the low byte: for 5,255,0 the decimal form is 5 + 255 × 256 = 65285.
  EXPECT_EQ(sample.Value, MakeColorValue(c.r, c.g, c.b));
  EXPECT_STREQ(ColorHexText(sample).CStr(), c.hex);
  EXPECT_STREQ(ColorDecText(sample).CStr(), c.dec);
  EXPECT_STREQ(ColorRgbText(sample).CStr(), c.rgb);
  EXPECT_EQ(std::to_string(c.r), ToDecimalText(sample.R).CStr());
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, ColorFormsTest, ::testing::ValuesIn(kFormsCases));

TEST(ColorSampleTest, StartsAtZero) {
  const ColorSample sample;
  EXPECT_EQ(sample.R, 0);
  EXPECT_EQ(sample.G, 0);
  EXPECT_EQ(sample.B, 0);
  EXPECT_EQ(sample.Value, 0);
}

TEST(ColorSampleTest, DecimalFormUsesValueNotComponents) {
  // The decimal text follows Value, which only the main tick recomputes.
  ColorSample sample;
  sample.R = 255;
  // Still 0: setting R alone leaves Value as constructed.
  EXPECT_STREQ(ColorDecText(sample).CStr(), "0");
  UpdateColorValue(sample);
  EXPECT_STREQ(ColorDecText(sample).CStr(), "255");
}

}  // namespace
}  // namespace tintora
