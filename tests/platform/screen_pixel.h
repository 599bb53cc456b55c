// Reading back what the screen shows.
#pragma once

#include <windows.h>

#include <vector>

namespace tintora::test {

// The colour of one screen pixel, read directly.
COLORREF ScreenPixel(int x, int y);

// The screen's pixels in a rectangle, read in one copy: a test that looks at
// thousands of pixels would otherwise make a round trip to the display for
// each.
class ScreenArea {
 public:
  explicit ScreenArea(const RECT& screen_rect);
  // The colour at screen coordinates inside the rectangle.
  COLORREF Pixel(int x, int y) const;

 private:
  RECT rect_;
  std::vector<DWORD> pixels_;  // top-down rows of 0x00RRGGBB
};

}  // namespace tintora::test
