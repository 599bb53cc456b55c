// A decoded picture for a picture box, and how it is placed in one.
#pragma once

#include <windows.h>

#include <optional>

#include "core/byte_span.h"
#include "platform/win/gdi.h"

namespace tintora {

// Owns what it draws: a 32-bit premultiplied top-down DIB section (from PNG)
// or an icon (from icon or cursor files). Move-only.
class Picture {
 public:
  static Picture FromBitmap(Bitmap bitmap, int width, int height);
  static Picture FromIcon(Icon icon, int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Exactly one of these is set.
  HBITMAP PremultipliedBitmap() const { return bitmap_.Get(); }
  HICON IconHandle() const { return icon_.Get(); }

 private:
  Picture() = default;

  Bitmap bitmap_;
  Icon icon_;
  int width_ = 0;
  int height_ = 0;
};

// Recognises the format by the first bytes: PNG, or an icon or cursor file
// (the icon-selection rule with preferred width 32). Anything else, and bytes
// that fail to decode, give no picture.
std::optional<Picture> DecodePicture(ByteSpan bytes);

// Where a width x height picture goes in the client rectangle: centred, at
// its own size when it fits, else scaled down keeping its proportions.
RECT CentredPictureRect(const RECT& client, int width, int height);

// Draws the picture at CentredPictureRect, honouring its alpha. Does not
// touch the rest of the rectangle: the caller fills the background first.
void DrawPictureCentred(HDC dc, const RECT& client, const Picture& picture);

}  // namespace tintora
