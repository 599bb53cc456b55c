/*
 * Tests the pictures embedded in the program: the eyedropper cursor, the blank PNG and the
 * application icon, plus the executable's icon group and manifest. The icon is compared byte for
 * byte with a copy carried as a test resource, checked for its directory layout, and checked for
 * how its memory is given back. Each test reads the bytes through ParseIconDirectory,
 * ParseIconImageHeader and DecodePng, or through the resource functions, against fixed sizes and
 * offsets. Changing any of these pictures therefore means updating the numbers here. The two small
 * readers decode four-byte integers from raw bytes.
 */
#include "ui/resources/embedded_pictures.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/pictures/icon_directory.h"
#include "platform/pictures/png_decoder.h"
#include "tests/platform/pictures/test_resource_ids.h"
#include "ui/resources/resource_ids.h"

namespace tintora {
namespace {

// Reads four bytes most significant first, as PNG stores chunk lengths and IHDR fields; 00 00 00
// 0D gives 13.
std::uint32_t U32BigEndian(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// Reads four bytes least significant first, as bitmap headers store them, then reinterprets the
// result as signed.
std::int32_t I32(const unsigned char* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                                   (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24));
}

TEST(EmbeddedPictures, EyedropperCursorIsOne32x32ImageWithItsHotSpot) {
  const ByteSpan file = EyedropperCursor();
  // 4286 = a 6-byte header + one 16-byte entry + 4264 bytes of image, which the entry checks below
  // restate.
  ASSERT_EQ(file.size, 4286u);
  const auto directory = ParseIconDirectory(file);
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->type, IconFileType::kCursor);
  ASSERT_EQ(directory->entries.size(), 1u);
  const IconDirectoryEntry& entry = directory->entries[0];
  EXPECT_EQ(entry.width, 32);
  EXPECT_EQ(entry.height, 32);
  EXPECT_EQ(entry.hot_spot_x, 3);
  EXPECT_EQ(entry.hot_spot_y, 28);
  EXPECT_EQ(entry.offset, 22u);
  // A 40-byte header, then 32*32*4 = 4096 bytes of BGRA, then a 1-bit mask of 32 rows of 4 bytes =
  // 128.
  EXPECT_EQ(entry.size, 40u + 4096u + 128u);

  const ByteSpan image = IconEntryBytes(file, entry);
  const auto header = ParseIconImageHeader(image);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 32);
  EXPECT_EQ(header->height, 32);
  EXPECT_EQ(header->bit_count, 32);
  // An icon image header's height counts the colour bitmap and the mask stacked, so a
  // 32-pixel-high picture stores 64.
  EXPECT_EQ(I32(image.data + 8), 64) << "colour bitmap and mask";

  // Bottom-up BGRA, then the AND mask: a pixel is masked exactly when it is
  // fully transparent; the hot spot is on the drawing, the corners are not.
  const unsigned char* colour = image.data + 40;
  const unsigned char* mask = colour + 4096;
  // Rows are stored bottom-up, so picture row y is stored row 31 - y, and alpha is the fourth byte
  // of each pixel.
  auto alpha = [&](int x, int y) { return colour[((31 - y) * 32 + x) * 4 + 3]; };
  // Each mask row is 32 bits = 4 bytes, and the leftmost pixel is a byte's high bit; x = 10 reads
  // byte 1 with bit 0x20.
  auto masked = [&](int x, int y) { return (mask[(31 - y) * 4 + x / 8] & (0x80 >> (x % 8))) != 0; };
  int visible = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Mask and alpha must agree pixel by pixel, so drawing with the mask alone gives the same
      // outline as drawing with alpha.
      EXPECT_EQ(masked(x, y), alpha(x, y) == 0) << x << "," << y;
      visible += alpha(x, y) != 0;
    }
  }
  EXPECT_GT(alpha(3, 28), 0) << "the tip is at the hot spot";
  for (auto [x, y] : {std::pair{0, 0}, {31, 31}, {0, 31}, {31, 0}})
    EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
  EXPECT_GT(visible, 100);
  EXPECT_LT(visible, 600) << "a slim dropper, transparent around it";
}

TEST(EmbeddedPictures, BlankPictureIs39x34PlainGreyRgb) {
  const ByteSpan file = BlankPicture();
  ASSERT_EQ(file.size, 152u);
  const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_TRUE(std::equal(std::begin(signature), std::end(signature), file.data));
  // The first chunk starts right after the 8-byte signature, and its width and height follow the
  // 4-byte length and 4-byte type.
  const unsigned char* ihdr = file.data + 8;
  EXPECT_EQ(U32BigEndian(ihdr), 13u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ihdr + 4), 4), "IHDR");
  EXPECT_EQ(U32BigEndian(ihdr + 8), 39u);
  EXPECT_EQ(U32BigEndian(ihdr + 12), 34u);
  EXPECT_EQ(ihdr[16], 8) << "bit depth";
  EXPECT_EQ(ihdr[17], 2) << "colour type: RGB, no alpha";
  EXPECT_EQ(ihdr[20], 0) << "not interlaced";

  const auto image = DecodePng(file);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 39);
  ASSERT_EQ(image->height, 34);
  // The decoder gives four bytes per pixel even for an RGB image without alpha. Every pixel must
  // come out 0xF0 in each channel and fully opaque.
  for (std::size_t i = 0; i < image->pixels.size(); i += 4) {
    ASSERT_EQ(image->pixels[i], 0xF0) << "pixel " << i / 4;
    ASSERT_EQ(image->pixels[i + 1], 0xF0) << "pixel " << i / 4;
    ASSERT_EQ(image->pixels[i + 2], 0xF0) << "pixel " << i / 4;
    ASSERT_EQ(image->pixels[i + 3], 0xFF) << "pixel " << i / 4;
  }
}

TEST(EmbeddedPictures, AppIconIsTheIconFileByteForByte) {
  // The file is stored once, as the program's own icon, and put together
  // again from the icon group and its images; the test carries the original.
  HMODULE module = GetModuleHandleW(nullptr);
  // Resource type 10 is RT_RCDATA, raw bytes returned exactly as stored.
  HRSRC original =
      FindResourceW(module, MAKEINTRESOURCEW(IDR_TEST_APP_ICON_FILE), MAKEINTRESOURCEW(10));
  ASSERT_TRUE(original);
  const auto* bytes =
      static_cast<const unsigned char*>(LockResource(LoadResource(module, original)));
  const std::vector<unsigned char> expected(bytes, bytes + SizeofResource(module, original));
  // The same size AppIconHoldsTenImagesBackToBack expects, so both tests describe one file.
  ASSERT_EQ(expected.size(), 14027u);

  // AppIcon returns an owning buffer and the ByteSpan only borrows it, so file is usable only
  // while icon lives.
  const OwnedBytes icon = AppIcon();
  const ByteSpan file = icon;
  EXPECT_EQ(std::vector<unsigned char>(file.data, file.data + file.size), expected);
  // Each call gives a file of its own.
  EXPECT_NE(AppIcon().Span().data, file.data);
}

// EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns a
// value. A failed query records the failure and returns zeroed information, whose state fails the
// caller's comparison.
MEMORY_BASIC_INFORMATION PagesAt(const void* address) {
  MEMORY_BASIC_INFORMATION pages = {};
  EXPECT_NE(VirtualQuery(address, &pages, sizeof pages), 0u);
  return pages;
}

// The file is made once and dropped; its pages must not stay with the
// program, as they would in a heap.
TEST(EmbeddedPictures, AppIconGivesItsPagesBackWhenDropped) {
  const unsigned char* bytes = nullptr;
  {
    OwnedBytes first = AppIcon();
    bytes = first.Span().data;
    // Committed pages at the data's address let VirtualQuery later show whether that region was
    // released.
    ASSERT_EQ(PagesAt(bytes).State, static_cast<DWORD>(MEM_COMMIT));
    OwnedBytes moved = std::move(first);
    // The moved-from owner must be empty, so only moved frees the pages.
    EXPECT_TRUE(first.Span().empty());
    first = OwnedBytes();  // dropping the moved-from one must not free the pages
    ASSERT_EQ(PagesAt(bytes).State, static_cast<DWORD>(MEM_COMMIT));
    EXPECT_EQ(moved.Span().data, bytes);
  }
  // Once moved leaves the scope, the address must read as free, not merely unused but still
  // committed.
  EXPECT_EQ(PagesAt(bytes).State, static_cast<DWORD>(MEM_FREE));
}

TEST(EmbeddedPictures, AppIconHoldsTenImagesBackToBack) {
  const OwnedBytes icon = AppIcon();
  const ByteSpan file = icon;
  ASSERT_EQ(file.size, 14027u);
  const auto directory = ParseIconDirectory(file);
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->type, IconFileType::kIcon);
  struct Expected {
    int side;
    int bit_count;
  };
  const std::vector<Expected> expected = {{48, 8},  {32, 8},  {16, 8},  {64, 32}, {48, 32},
                                          {40, 32}, {32, 32}, {24, 32}, {20, 32}, {16, 32}};
  ASSERT_EQ(directory->entries.size(), expected.size());
  // The directory is a 6-byte header plus 16 bytes per entry, so the first image starts at 6 + 160
  // = 166.
  std::uint32_t next_offset = 6 + 16 * 10;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const IconDirectoryEntry& entry = directory->entries[i];
    const int side = expected[i].side;
    const int bit_count = expected[i].bit_count;
    EXPECT_EQ(entry.width, side) << i;
    EXPECT_EQ(entry.height, side) << i;
    EXPECT_EQ(entry.color_count, 0) << i << ": 256 colours do not fit the byte";
    EXPECT_EQ(entry.planes, 1) << i;
    EXPECT_EQ(entry.bit_count, bit_count) << i;
    // Each image must start where the previous one ended, with no gap or overlap.
    EXPECT_EQ(entry.offset, next_offset) << i;
    const ByteSpan image = IconEntryBytes(file, entry);
    ASSERT_FALSE(image.empty()) << i;
    if (bit_count == 8) {
      // A DIB: header, palette, colour rows and mask rows.
      const auto colour_row = static_cast<std::uint32_t>((side + 3) / 4 * 4);
      const auto mask_row = static_cast<std::uint32_t>((side + 31) / 32 * 4);
      EXPECT_EQ(entry.size, 40 + 1024 + (colour_row + mask_row) * static_cast<std::uint32_t>(side))
          << i;
    } else {
      // A PNG: 8-bit RGBA in far fewer bytes than the 32-bit DIB it replaces.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data) + 1, 3), "PNG") << i;
      // For side 64 the bound is 40 + 64*64*4/2 = 8232 bytes, half of the uncompressed DIB's
      // pixels plus its header.
      EXPECT_LT(entry.size, 40u + static_cast<std::uint32_t>(side * side) * 4 / 2) << i;
    }
    next_offset = entry.offset + entry.size;

    const auto header = ParseIconImageHeader(image);
    ASSERT_TRUE(header) << i;
    EXPECT_EQ(header->width, side) << i;
    EXPECT_EQ(header->height, side) << i;
    EXPECT_EQ(header->bit_count, bit_count) << i;
  }
  // The last image must end exactly at the end of the file, leaving no trailing bytes.
  EXPECT_EQ(next_offset, file.size);
}

TEST(EmbeddedPictures, ExecutableCarriesTheIconAndTheManifest) {
  HMODULE module = GetModuleHandleW(nullptr);
  // RT_GROUP_ICON (14): the icon Explorer shows for the program file.
  EXPECT_TRUE(FindResourceW(module, MAKEINTRESOURCEW(IDI_APPICON), MAKEINTRESOURCEW(14)));

  // Resource ID 1 is the manifest Windows applies to a process started from the executable.
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_TRUE(found);
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
  ASSERT_TRUE(bytes);
  const std::string manifest(bytes, SizeofResource(module, found));
  // Version 6 of the common controls is the one that draws controls with the visual styles.
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
                          "processorArchitecture=\"*\""),
            std::string::npos);
  EXPECT_EQ(manifest.find("dpiAware"), std::string::npos) << "also catches dpiAwareness";
}

}  // namespace
}  // namespace tintora
