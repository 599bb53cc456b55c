#include "platform/desktop/screen_sampling.h"

#include <windows.h>

#include "platform/desktop/screen_sampling_internals.h"
#include "platform/desktop/thread_dpi_awareness.h"
#include "platform/win/gdi.h"

namespace tintora {

void StorePixelColor(COLORREF pixel, ColorSample& sample) {
  if (pixel == CLR_INVALID) pixel = RGB(255, 255, 255);
  sample.R = GetRValue(pixel);
  sample.G = GetGValue(pixel);
  sample.B = GetBValue(pixel);
}

void ReadColorAtCursor(ColorSample& sample) {
  // The screen DC is made inside the scope too: a DC keeps the awareness of
  // the thread at the moment it was obtained.
  const PhysicalPixelsScope physical_pixels;
  const WindowDC screen(nullptr);
  POINT pointer{};
  COLORREF pixel = CLR_INVALID;
  // Screen coordinates left of or above the primary monitor are negative and
  // valid on the screen DC, so they go to GetPixel as they are.
  if (GetCursorPos(&pointer)) pixel = GetPixel(screen.Get(), pointer.x, pointer.y);
  StorePixelColor(pixel, sample);
}

}  // namespace tintora
