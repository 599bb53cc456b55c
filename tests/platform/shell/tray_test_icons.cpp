/*
 * Builds 16×16 icons of one colour and checks whether an icon handle is still valid. MakeSolidIcon
 * fills a screen-compatible bitmap through a memory DC, pairs it with an all-zero mask and passes
 * both to CreateIconIndirect. IconIsAlive asks GetIconInfo and frees the bitmap copies that it
 * returns.
 */
#include "tests/platform/shell/tray_test_icons.h"

namespace tintora::shell_test {

namespace {
constexpr int kIconSize = 16;
}

Icon MakeSolidIcon(COLORREF colour) {
  WindowDC screen(nullptr);
  Bitmap colour_bitmap(CreateCompatibleBitmap(screen.Get(), kIconSize, kIconSize));
  {
    MemoryDC dc(screen.Get());
    SelectionScope selected(dc.Get(), colour_bitmap.Get());
    Brush brush(CreateSolidBrush(colour));
    const RECT all{0, 0, kIconSize, kIconSize};
    (void)FillRect(dc.Get(), &all, brush.Get());
  }
  // An all-zero AND mask: every pixel opaque.
  const WORD zeros[kIconSize] = {};
  // In a one-bit mask each 16-pixel row fills one word-aligned WORD, so 16 WORDs cover the whole
  // mask.
  Bitmap mask(CreateBitmap(kIconSize, kIconSize, 1, 1, zeros));
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = mask.Get();
  info.hbmColor = colour_bitmap.Get();
  // CreateIconIndirect copies both bitmaps; ours go with their wrappers.
  return Icon(CreateIconIndirect(&info));
}

bool IconIsAlive(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return false;
  (void)DeleteObject(info.hbmMask);
  if (info.hbmColor) (void)DeleteObject(info.hbmColor);
  return true;
}

}  // namespace tintora::shell_test
