/*
 * Reads screen colours back as COLORREF. ScreenPixel asks the screen DC for one pixel. ScreenArea
 * instead copies a rectangle once into a memory bitmap, pulls it out as top-down 32-bit rows and
 * answers Pixel from that copy.
 */
#include "tests/platform/screen_pixel.h"

#include "platform/win/gdi.h"

namespace tintora::test {

COLORREF ScreenPixel(int x, int y) {
  const WindowDC screen(nullptr);
  return GetPixel(screen.Get(), x, y);
}

ScreenArea::ScreenArea(const RECT& screen_rect) : rect_(screen_rect) {
  const int width = rect_.right - rect_.left;
  const int height = rect_.bottom - rect_.top;
  pixels_.resize(static_cast<size_t>(width) * height);
  const WindowDC screen(nullptr);
  const MemoryDC memory(screen.Get());
  const Bitmap bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
  {
    const SelectionScope selected(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), rect_.left, rect_.top, SRCCOPY);
  }
  // GetDIBits wants the bitmap selected out of every DC.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  GetDIBits(memory.Get(), bitmap.Get(), 0, static_cast<UINT>(height), pixels_.data(), &info,
            DIB_RGB_COLORS);
}

COLORREF ScreenArea::Pixel(int x, int y) const {
  // x and y must lie inside the rectangle, because the index (y - top) * width + (x - left) is not
  // checked.
  const DWORD pixel =
      pixels_[static_cast<size_t>(y - rect_.top) * (rect_.right - rect_.left) + (x - rect_.left)];
  // DIB pixels hold red in bits 16-23 while COLORREF wants it in the low byte, so red and blue are
  // swapped.
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

}  // namespace tintora::test
