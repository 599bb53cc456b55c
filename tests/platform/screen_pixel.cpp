#include "tests/platform/screen_pixel.h"

namespace tintora::test {

COLORREF ScreenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  const COLORREF pixel = GetPixel(screen, x, y);
  (void)ReleaseDC(nullptr, screen);
  return pixel;
}

}  // namespace tintora::test
