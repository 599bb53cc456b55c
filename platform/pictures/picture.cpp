#include "platform/pictures/picture.h"

#include <utility>

#include "platform/pictures/icon_directory.h"
#include "platform/pictures/icons.h"
#include "platform/pictures/png_decoder.h"

namespace tintora {
namespace {

constexpr int kPreferredIconWidth = 32;

unsigned char Premultiply(unsigned char channel, unsigned char alpha) {
  return static_cast<unsigned char>((channel * alpha + 127) / 255);
}

std::optional<Picture> PictureFromPng(ByteSpan bytes) {
  const std::optional<RgbaImage> image = DecodePng(bytes);
  if (!image) return std::nullopt;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = image->width;
  info.bmiHeader.biHeight = -image->height;  // negative: top-down rows, as decoded
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return std::nullopt;

  // AlphaBlend wants BGRA with the colour already multiplied by alpha.
  const unsigned char* source = image->pixels.data();
  auto* target = static_cast<unsigned char*>(bits);
  const std::size_t pixel_count =
      static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
  for (std::size_t i = 0; i < pixel_count; ++i, source += 4, target += 4) {
    const unsigned char alpha = source[3];
    target[0] = Premultiply(source[2], alpha);
    target[1] = Premultiply(source[1], alpha);
    target[2] = Premultiply(source[0], alpha);
    target[3] = alpha;
  }
  GdiFlush();  // finish GDI's use of the bits before they are drawn from
  return Picture::FromBitmap(std::move(bitmap), image->width, image->height);
}

// The icon's size is that of its bitmaps (the mask holds two halves when
// there is no colour bitmap).
std::optional<Picture> PictureFromIcon(Icon icon) {
  if (!icon) return std::nullopt;
  ICONINFO info{};
  if (!GetIconInfo(icon.Get(), &info)) return std::nullopt;
  // GetIconInfo hands out copies of the bitmaps, which the caller deletes.
  Bitmap color(info.hbmColor);
  Bitmap mask(info.hbmMask);
  BITMAP bitmap{};
  int width = 0;
  int height = 0;
  if (color && GetObjectW(color.Get(), sizeof bitmap, &bitmap)) {
    width = bitmap.bmWidth;
    height = bitmap.bmHeight;
  } else if (mask && GetObjectW(mask.Get(), sizeof bitmap, &bitmap)) {
    width = bitmap.bmWidth;
    height = bitmap.bmHeight / 2;
  }
  if (width <= 0 || height <= 0) return std::nullopt;
  return Picture::FromIcon(std::move(icon), width, height);
}

}  // namespace

Picture Picture::FromBitmap(Bitmap bitmap, int width, int height) {
  Picture picture;
  picture.bitmap_ = std::move(bitmap);
  picture.width_ = width;
  picture.height_ = height;
  return picture;
}

Picture Picture::FromIcon(Icon icon, int width, int height) {
  Picture picture;
  picture.icon_ = std::move(icon);
  picture.width_ = width;
  picture.height_ = height;
  return picture;
}

std::optional<Picture> DecodePicture(ByteSpan bytes) {
  if (HasPngSignature(bytes)) return PictureFromPng(bytes);
  if (ParseIconDirectory(bytes))
    return PictureFromIcon(MakeIconFromFile(bytes, kPreferredIconWidth));
  // Bitmap, JPEG, GIF and PCX data are never handed to a picture box here.
  return std::nullopt;
}

RECT CentredPictureRect(const RECT& client, int width, int height) {
  const long client_width = client.right - client.left;
  const long client_height = client.bottom - client.top;
  if (width <= 0 || height <= 0 || client_width <= 0 || client_height <= 0) {
    return RECT{client.left, client.top, client.left, client.top};
  }
  long shown_width = width;
  long shown_height = height;
  if (width > client_width || height > client_height) {
    // Scale by the tighter of the two ratios, compared without division;
    // round the other side to the nearest pixel, at least one.
    if (static_cast<long long>(width) * client_height >=
        static_cast<long long>(height) * client_width) {
      shown_width = client_width;
      shown_height = static_cast<long>((2LL * height * client_width + width) / (2LL * width));
    } else {
      shown_height = client_height;
      shown_width = static_cast<long>((2LL * width * client_height + height) / (2LL * height));
    }
    if (shown_width < 1) shown_width = 1;
    if (shown_height < 1) shown_height = 1;
  }
  RECT placed;
  placed.left = client.left + (client_width - shown_width) / 2;
  placed.top = client.top + (client_height - shown_height) / 2;
  placed.right = placed.left + shown_width;
  placed.bottom = placed.top + shown_height;
  return placed;
}

void DrawPictureCentred(HDC dc, const RECT& client, const Picture& picture) {
  if (client.right <= client.left || client.bottom <= client.top) return;
  if (picture.Width() <= 0 || picture.Height() <= 0) return;
  const RECT placed = CentredPictureRect(client, picture.Width(), picture.Height());
  const int width = static_cast<int>(placed.right - placed.left);
  const int height = static_cast<int>(placed.bottom - placed.top);

  if (HICON icon = picture.IconHandle()) {
    (void)DrawIconEx(dc, placed.left, placed.top, icon, width, height, 0, nullptr, DI_NORMAL);
    return;
  }
  MemoryDC source(dc);
  if (!source.Get()) return;
  SelectionScope selected(source.Get(), picture.PremultipliedBitmap());
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // gdi32's own entry: msimg32's AlphaBlend only forwards to it, and importing
  // msimg32 would load one more DLL at every start-up for a later paint.
  (void)GdiAlphaBlend(dc, placed.left, placed.top, width, height, source.Get(), 0, 0,
                      picture.Width(), picture.Height(), blend);
}

}  // namespace tintora
