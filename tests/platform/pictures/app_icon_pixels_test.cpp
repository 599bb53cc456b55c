// The program icon's images as the system's own loaders make them: every
// image, the sizes the executable's icon gives the shell and the window
// class, and the notification-area icon. Each must hold exactly the pixels
// its bytes store (decoded apart: PNG by libpng, the 256-colour DIBs by
// hand) and show the colour wheel: its segments in their places around a
// transparent centre.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/pictures/icon_directory.h"
#include "platform/pictures/icons.h"
#include "platform/pictures/png_decoder.h"
#include "platform/win/gdi.h"
#include "tests/platform/pictures/test_images.h"
#include "ui/resources/embedded_pictures.h"
#include "ui/resources/resource_ids.h"

namespace tintora {
namespace {

struct Rgba {
  unsigned char r, g, b, a;
  bool operator==(const Rgba& other) const {
    // Where nothing shows, the colour does not matter.
    if (a == 0 && other.a == 0) return true;
    return r == other.r && g == other.g && b == other.b && a == other.a;
  }
};

struct Pixels {
  int side = 0;
  std::vector<Rgba> rgba;  // top-down rows
  Rgba At(int x, int y) const { return rgba[static_cast<std::size_t>(y * side + x)]; }
};

std::string Describe(const Rgba& p) {
  char text[32];
  (void)snprintf(text, sizeof text, "(%d, %d, %d, %d)", p.r, p.g, p.b, p.a);
  return text;
}

// What an icon shows: the colour bitmap with its alpha where it has any,
// else opaque wherever the AND mask lets it show.
std::optional<Pixels> IconPixels(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return std::nullopt;
  Bitmap color(info.hbmColor);
  Bitmap mask(info.hbmMask);
  BITMAP shape{};
  if (!color || !GetObjectW(color.Get(), sizeof shape, &shape) || shape.bmWidth != shape.bmHeight)
    return std::nullopt;
  const int side = shape.bmWidth;
  const std::vector<unsigned char> colour = test::BitmapBgra(color.Get(), side, side);
  const std::vector<unsigned char> and_mask = test::BitmapBgra(mask.Get(), side, side);
  if (colour.empty() || and_mask.empty()) return std::nullopt;
  bool has_alpha = false;
  for (std::size_t i = 3; i < colour.size(); i += 4) has_alpha = has_alpha || colour[i] != 0;
  Pixels pixels{side, {}};
  for (std::size_t i = 0; i < colour.size(); i += 4) {
    const bool shows = and_mask[i] == 0;  // a set mask bit reads back white
    const unsigned char alpha = has_alpha ? colour[i + 3] : (shows ? 255 : 0);
    pixels.rgba.push_back({colour[i + 2], colour[i + 1], colour[i], alpha});
  }
  return pixels;
}

// The pixels an image's bytes store, read without the system.
std::optional<Pixels> StoredPixels(ByteSpan image) {
  if (HasPngSignature(image)) {
    const std::optional<RgbaImage> png = DecodePng(image);
    if (!png || png->width != png->height) return std::nullopt;
    Pixels pixels{png->width, {}};
    for (std::size_t i = 0; i < png->pixels.size(); i += 4) {
      const unsigned char* p = &png->pixels[i];
      pixels.rgba.push_back({p[0], p[1], p[2], p[3]});
    }
    return pixels;
  }
  // A 256-colour DIB: header, palette, bottom-up rows of indices, AND mask.
  const std::optional<IconImageHeader> header = ParseIconImageHeader(image);
  if (!header || header->bit_count != 8) return std::nullopt;
  const int side = header->width;
  const unsigned char* palette = image.data + 40;
  const unsigned char* indices = palette + 256 * 4;
  const int index_stride = (side + 3) / 4 * 4;
  const unsigned char* mask = indices + index_stride * side;
  const int mask_stride = (side + 31) / 32 * 4;
  Pixels pixels{side, {}};
  for (int y = 0; y < side; ++y) {
    const int row = side - 1 - y;
    for (int x = 0; x < side; ++x) {
      const unsigned char* entry = palette + 4 * indices[row * index_stride + x];
      const bool hidden = (mask[row * mask_stride + x / 8] & (0x80 >> (x % 8))) != 0;
      pixels.rgba.push_back(
          {entry[2], entry[1], entry[0], static_cast<unsigned char>(hidden ? 0 : 255)});
    }
  }
  return pixels;
}

void ExpectSamePixels(const Pixels& shown, const Pixels& stored, const std::string& what) {
  ASSERT_EQ(shown.side, stored.side) << what;
  int wrong = 0;
  for (int y = 0; y < shown.side; ++y) {
    for (int x = 0; x < shown.side; ++x) {
      if (shown.At(x, y) == stored.At(x, y)) continue;
      if (++wrong <= 3) {
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") shows "
                      << Describe(shown.At(x, y)) << ", stored " << Describe(stored.At(x, y));
      }
    }
  }
  EXPECT_EQ(wrong, 0) << what;
}

// The wheel, whatever the size: red on top, then clockwise yellow at the
// right, green at the bottom and blue at the left, fully covered halfway
// across the ring; nothing at the centre and in the corners.
void ExpectWheel(const Pixels& icon, const std::string& what) {
  const int side = icon.side;
  const int centre = side / 2;
  const int ring = side * 37 / 100;  // halfway between the inner and outer edge
  struct Place {
    const char* name;
    int x, y;
    Rgba colour;
  };
  const Place places[] = {
      {"top", centre, centre - ring - 1, {0xE8, 0x20, 0x20, 255}},
      {"right", centre + ring, centre, {0xFF, 0xDC, 0x00, 255}},
      {"bottom", centre, centre + ring, {0x1E, 0xAA, 0x3C, 255}},
      {"left", centre - ring - 1, centre, {0x1E, 0x50, 0xDC, 255}},
      {"centre", centre, centre, {0, 0, 0, 0}},
      {"top left corner", 0, 0, {0, 0, 0, 0}},
      {"bottom right corner", side - 1, side - 1, {0, 0, 0, 0}},
  };
  for (const Place& place : places) {
    EXPECT_EQ(Describe(icon.At(place.x, place.y)), Describe(place.colour))
        << what << ": the " << place.name << " of the wheel";
  }
}

// Each entry of the icon file with its bytes.
struct Entry {
  int side;
  int bit_count;
  ByteSpan bytes;
};

std::vector<Entry> Entries(ByteSpan file) {
  std::vector<Entry> entries;
  const std::optional<IconDirectory> directory = ParseIconDirectory(file);
  if (!directory) return entries;
  for (const IconDirectoryEntry& entry : directory->entries)
    entries.push_back({entry.width, entry.bit_count, IconEntryBytes(file, entry)});
  return entries;
}

std::string Name(const Entry& entry) {
  return std::to_string(entry.side) + "x" + std::to_string(entry.side) + " at " +
         std::to_string(entry.bit_count) + " bpp";
}

TEST(AppIconPixels, EveryImageLoadsAsTheWheelItStores) {
  const OwnedBytes file = AppIcon();
  const std::vector<Entry> entries = Entries(file);
  ASSERT_EQ(entries.size(), 10u);
  for (const Entry& entry : entries) {
    const std::optional<Pixels> stored = StoredPixels(entry.bytes);
    ASSERT_TRUE(stored) << Name(entry);
    ExpectWheel(*stored, Name(entry) + " as stored");
    // The system's own reading of the image's bytes, as in an icon resource.
    const Icon icon(CreateIconFromResourceEx(const_cast<PBYTE>(entry.bytes.data),
                                             static_cast<DWORD>(entry.bytes.size), TRUE, 0x30000,
                                             entry.side, entry.side, LR_DEFAULTCOLOR));
    ASSERT_TRUE(icon) << Name(entry);
    const std::optional<Pixels> shown = IconPixels(icon.Get());
    ASSERT_TRUE(shown) << Name(entry);
    ExpectSamePixels(*shown, *stored, Name(entry));
  }
}

TEST(AppIconPixels, TheExecutablesIconGivesEachSizeItsTrueColourImage) {
  // What the shell shows for the program file, and the window class's large
  // and small icons (the system metrics' sizes are among these).
  const OwnedBytes file = AppIcon();
  for (const Entry& entry : Entries(file)) {
    if (entry.bit_count != 32) continue;
    const HICON loaded =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APPICON),
                                      IMAGE_ICON, entry.side, entry.side, 0));
    ASSERT_TRUE(loaded) << Name(entry);
    const Icon icon(loaded);
    const std::optional<Pixels> shown = IconPixels(icon.Get());
    ASSERT_TRUE(shown) << Name(entry);
    ExpectSamePixels(*shown, *StoredPixels(entry.bytes), "the executable's " + Name(entry));
  }
}

TEST(AppIconPixels, TheNotificationAreaGetsTheLastImage) {
  const OwnedBytes file = AppIcon();
  const Entry last = Entries(file).back();
  ASSERT_EQ(Name(last), "16x16 at 32 bpp");
  const Icon icon = MakeIconFromFile(file, 16);
  ASSERT_TRUE(icon);
  const std::optional<Pixels> shown = IconPixels(icon.Get());
  ASSERT_TRUE(shown);
  ExpectSamePixels(*shown, *StoredPixels(last.bytes), "the notification-area icon");
  ExpectWheel(*shown, "the notification-area icon");
}

}  // namespace
}  // namespace tintora
