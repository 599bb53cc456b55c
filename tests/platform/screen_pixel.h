// Reading back what the screen shows.
#pragma once

#include <windows.h>

namespace tintora::test {

// The colour of one screen pixel, read directly.
COLORREF ScreenPixel(int x, int y);

}  // namespace tintora::test
