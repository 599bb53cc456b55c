/*
 * Tests DecodePng and DecodePicture: every PNG colour type and depth must come out as 8-bit RGBA
 * rows, and truncated, bit-flipped or oversized files must give no image. DecodePicture must
 * accept only PNG, icon and cursor data. Test files are written by test::EncodePng from a
 * PngLayout whose rows PackRow builds from each case's per-pixel formula. PixelAt reads decoded
 * pixels back to compare with the case's expected formula.
 */
#include "platform/pictures/png_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/pictures/picture.h"
#include "tests/platform/pictures/test_images.h"
#include "ui/resources/embedded_pictures.h"

namespace tintora {
namespace {

using test::Bytes;
using test::PngLayout;
using test::Span;
using Rgba = std::array<unsigned char, 4>;

// Offset (y * width + x) * 4, computed in size_t; for example (2, 1) in a 5-wide image starts at
// byte 28.
Rgba PixelAt(const RgbaImage& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                          static_cast<std::size_t>(x)) *
                         4;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

// Each case writes a 5x3 file in one PNG layout, with a pixel formula, and
// says which RGBA the decoder must give for every pixel.
struct FormatCase {
  std::string name;
  int color_type;
  int bit_depth;
  bool interlaced;
  std::function<Bytes(int x, int y)> file_pixel;  // bytes as stored (sub-byte depths: one sample)
  std::function<Rgba(int x, int y)> expected;
  // Palette entries for PNG_COLOR_TYPE_PALETTE cases; empty otherwise.
  std::vector<png_color> palette = {};
  // Alpha for the first palette entries in order; entries past its end stay opaque, as the 2-bit
  // palette case expects.
  Bytes palette_alpha = {};
  // A single colour key: pixels equal to it must decode with alpha 0, all others with 255.
  std::optional<png_color_16> transparent = std::nullopt;
};

// Distinct across a 5x3 image and at most 4*50 + 2*17 = 234, so it never wraps; (1, 1) gives 67.
unsigned char Level(int x, int y) { return static_cast<unsigned char>(x * 50 + y * 17); }

// Builds one stored row. At 8 and 16 bits the formula's bytes are concatenated; below 8 bits each
// formula gives one sample in its first byte, and several samples share a byte.
Bytes PackRow(const FormatCase& c, int width, int y) {
  Bytes row;
  if (c.bit_depth >= 8) {
    for (int x = 0; x < width; ++x) {
      const Bytes pixel = c.file_pixel(x, y);
      row.insert(row.end(), pixel.begin(), pixel.end());
    }
    return row;
  }
  // Sub-byte samples are packed from the high bits down.
  const int per_byte = 8 / c.bit_depth;
  // Row length rounds up: 5 samples at 2 bits need (5 + 3) / 4 = 2 bytes, at 1 bit a single byte;
  // unused low bits stay 0.
  row.assign(static_cast<std::size_t>((width + per_byte - 1) / per_byte), 0);
  for (int x = 0; x < width; ++x) {
    // The first sample takes the high bits: at 2 bits x = 5 goes into byte 1 with shift 8 - 2 * (1
    // + 1) = 4, the second slot.
    const int shift = 8 - c.bit_depth * (x % per_byte + 1);
    row[static_cast<std::size_t>(x / per_byte)] |=
        static_cast<unsigned char>(c.file_pixel(x, y)[0] << shift);
  }
  return row;
}

TEST(DecodePng, NormalisesEveryLayoutTo8BitRgba) {
  png_color_16 grey_key{};
  grey_key.gray = 67;  // the grey of pixel (1, 1)
  png_color_16 rgb_key{};
  rgb_key.red = 1;
  rgb_key.green = 2;
  rgb_key.blue = 3;
  // Four entries serve both palette cases, whose indexes never exceed 3.
  const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 8, 7}};

  const std::vector<FormatCase> cases = {
      {"RGB 8", PNG_COLOR_TYPE_RGB, 8, false,
       [](int x, int y) {
         return Bytes{Level(x, y), 7, static_cast<unsigned char>(200 - y)};
       },
       [](int x, int y) {
         return Rgba{Level(x, y), 7, static_cast<unsigned char>(200 - y), 255};
       }},
      {"RGBA 8", PNG_COLOR_TYPE_RGBA, 8, false,
       [](int x, int y) {
         return Bytes{1, Level(x, y), 3, static_cast<unsigned char>(x * 60)};
       },
       [](int x, int y) {
         return Rgba{1, Level(x, y), 3, static_cast<unsigned char>(x * 60)};
       }},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, [](int x, int y) { return Bytes{Level(x, y)}; },
       [](int x, int y) {
         // A grey sample is copied to red, green and blue, with opaque alpha.
         return Rgba{Level(x, y), Level(x, y), Level(x, y), 255};
       }},
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false,
       [](int x, int y) { return Bytes{static_cast<unsigned char>((x + y) % 2)}; },
       [](int x, int y) {
         // One-bit grey stretches 1 to 255.
         const unsigned char v = (x + y) % 2 ? 255 : 0;
         return Rgba{v, v, v, 255};
       }},
      {"grey 4", PNG_COLOR_TYPE_GRAY, 4, false,
       [](int x, int y) { return Bytes{static_cast<unsigned char>(x + 3 * y)}; },
       [](int x, int y) {
         // Four-bit grey scales by 17, so 15 maps to 255; here x + 3y stays within 0..10.
         const auto v = static_cast<unsigned char>((x + 3 * y) * 17);
         return Rgba{v, v, v, 255};
       }},
      {"grey with alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false,
       [](int x, int y) {
         return Bytes{Level(x, y), static_cast<unsigned char>(y * 100)};
       },
       [](int x, int y) {
         return Rgba{Level(x, y), Level(x, y), Level(x, y), static_cast<unsigned char>(y * 100)};
       }},
      {"RGB 16 keeps the high bytes", PNG_COLOR_TYPE_RGB, 16, false,
       [](int x, int y) { return Bytes{Level(x, y), 0xFF, 0x12, 0x34, 0xAB, 0x01}; },
       [](int x, int y) {
         // PNG stores 16-bit samples high byte first, so 0x12 of 0x1234 and 0xAB of 0xAB01 are
         // kept; the 0xAB01 sample tells truncation from scaling, which by 255/65535 would give
         // 0xAA.
         return Rgba{Level(x, y), 0x12, 0xAB, 255};
       }},
      {"RGBA 16", PNG_COLOR_TYPE_RGBA, 16, false,
       [](int x, int) {
         // The low bytes 0 and 0xFF must both be dropped, leaving the high bytes 0x10, 0x20, 0x30
         // and x * 40.
         return Bytes{0x10, 0, 0x20, 0, 0x30, 0, static_cast<unsigned char>(x * 40), 0xFF};
       },
       [](int x, int) {
         return Rgba{0x10, 0x20, 0x30, static_cast<unsigned char>(x * 40)};
       }},
      {"palette 2 bit with transparency", PNG_COLOR_TYPE_PALETTE, 2, false,
       [](int x, int y) { return Bytes{static_cast<unsigned char>((x + y) % 4)}; },
       [palette](int x, int y) {
         // Indexes 0 and 1 take the tRNS alphas 0 and 128; 2 and 3, past the two given, are
         // opaque.
         const int i = (x + y) % 4;
         const unsigned char alpha[] = {0, 128, 255, 255};
         return Rgba{palette[i].red, palette[i].green, palette[i].blue, alpha[i]};
       },
       palette, Bytes{0, 128}},
      {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false,
       [](int x, int) { return Bytes{static_cast<unsigned char>(x % 4)}; },
       [palette](int x, int) {
         const int i = x % 4;
         return Rgba{palette[i].red, palette[i].green, palette[i].blue, 255};
       },
       palette},
      {"grey with a transparent key",
       PNG_COLOR_TYPE_GRAY,
       8,
       false,
       [](int x, int y) { return Bytes{Level(x, y)}; },
       [](int x, int y) {
         const unsigned char v = Level(x, y);
         // Only (1, 1) has level 67, since x * 50 + y * 17 = 67 has no other solution here, so
         // exactly one pixel goes transparent.
         return Rgba{v, v, v, static_cast<unsigned char>(v == 67 ? 0 : 255)};
       },
       {},
       {},
       grey_key},
      {"RGB with a transparent key",
       PNG_COLOR_TYPE_RGB,
       8,
       false,
       [](int x, int) {
         // Column 2 matches the key (1, 2, 3) exactly; the rest differ only in blue and must stay
         // opaque.
         return x == 2 ? Bytes{1, 2, 3} : Bytes{1, 2, 4};
       },
       [](int x, int) {
         return x == 2 ? Rgba{1, 2, 3, 0} : Rgba{1, 2, 4, 255};
       },
       {},
       {},
       rgb_key},
      {"interlaced RGB", PNG_COLOR_TYPE_RGB, 8, true,
       [](int x, int y) {
         // Green and blue carry x and y, so a pixel put in the wrong place by de-interlacing is
         // caught.
         return Bytes{Level(x, y), static_cast<unsigned char>(x), static_cast<unsigned char>(y)};
       },
       [](int x, int y) {
         return Rgba{Level(x, y), static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                     255};
       }},
  };

  constexpr int kWidth = 5;
  constexpr int kHeight = 3;
  for (const FormatCase& c : cases) {
    PngLayout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.color_type = c.color_type;
    layout.bit_depth = c.bit_depth;
    layout.interlaced = c.interlaced;
    layout.palette = c.palette;
    layout.palette_alpha = c.palette_alpha;
    layout.transparent = c.transparent;
    for (int y = 0; y < kHeight; ++y) layout.rows.push_back(PackRow(c, kWidth, y));
    const Bytes file = test::EncodePng(layout);
    // An empty result means the layout could not be encoded, and nothing below would then test the
    // decoder.
    ASSERT_FALSE(file.empty()) << c.name;

    const auto image = DecodePng(Span(file));
    ASSERT_TRUE(image) << c.name;
    ASSERT_EQ(image->width, kWidth) << c.name;
    ASSERT_EQ(image->height, kHeight) << c.name;
    // 5 * 3 pixels of 4 bytes each: 60 bytes, with no row padding.
    ASSERT_EQ(image->pixels.size(), std::size_t{kWidth * kHeight * 4}) << c.name;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        EXPECT_EQ(PixelAt(*image, x, y), c.expected(x, y)) << c.name << " at " << x << "," << y;
      }
    }
  }
}

// A PNG with some detail in it, to cut and damage besides BlankPicture.
Bytes GradientPng() {
  // Every pixel differs from its neighbours in red, green or blue, and alpha falls as 255 - x.
  PngLayout layout;
  layout.width = 20;
  layout.height = 20;
  layout.color_type = PNG_COLOR_TYPE_RGBA;
  for (int y = 0; y < 20; ++y) {
    Bytes row;
    for (int x = 0; x < 20; ++x) {
      row.insert(row.end(),
                 {static_cast<unsigned char>(x * 12), static_cast<unsigned char>(y * 12),
                  static_cast<unsigned char>(x ^ y), static_cast<unsigned char>(255 - x)});
    }
    layout.rows.push_back(row);
  }
  return test::EncodePng(layout);
}

// Both files decode whole; every shorter prefix, empty included, must fail for DecodePng and
// DecodePicture.
TEST(DecodePng, AFileCutAnywhereGivesNoImage) {
  const ByteSpan blank = BlankPicture();
  const Bytes blank_bytes(blank.data, blank.data + blank.size);
  for (const Bytes& file : {blank_bytes, GradientPng()}) {
    ASSERT_TRUE(DecodePng(Span(file)));
    for (std::size_t length = 0; length < file.size(); ++length) {
      EXPECT_FALSE(DecodePng(ByteSpan{file.data(), length}))
          << "cut at " << length << " of " << file.size();
      EXPECT_FALSE(DecodePicture(ByteSpan{file.data(), length}))
          << "cut at " << length << " of " << file.size();
    }
  }
}

// The chunks of a PNG, as (offset of the length field, type).
std::vector<std::pair<std::size_t, std::string>> Chunks(const Bytes& png) {
  // Skips the 8-byte signature, then walks length, type, data and CRC, 12 bytes plus the data
  // each; it stops when fewer than 12 bytes remain.
  std::vector<std::pair<std::size_t, std::string>> chunks;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    // Lengths are big-endian, as PNG stores them.
    const std::size_t length = (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) |
                               (std::size_t{png[at + 2]} << 8) | png[at + 3];
    chunks.emplace_back(at, std::string(png.begin() + static_cast<long>(at) + 4,
                                        png.begin() + static_cast<long>(at) + 8));
    at += 12 + length;
  }
  return chunks;
}

TEST(DecodePng, DamagedBytesGiveNoImageOrTheTrueOne) {
  const ByteSpan blank = BlankPicture();
  const Bytes file(blank.data, blank.data + blank.size);
  const auto chunks = Chunks(file);
  ASSERT_EQ(chunks.size(), 6u);  // IHDR sRGB gAMA tEXt IDAT IEND
  // Maps a byte offset to the chunk with the last start at or before it; bytes before the first
  // chunk belong to the signature, and each CRC belongs to its chunk.
  auto chunk_of = [&](std::size_t offset) {
    std::string type = "signature";
    for (const auto& [start, name] : chunks) {
      if (offset >= start) type = name;
    }
    return type;
  };

  for (std::size_t i = 0; i < file.size(); ++i) {
    Bytes damaged = file;
    damaged[i] ^= 0xFF;
    const auto image = DecodePng(Span(damaged));
    const std::string where = chunk_of(i);
    // Flips in these ancillary chunks may still give an image; flips anywhere else, signature,
    // IHDR, IDAT and IEND included, must give none.
    const bool ancillary = where == "sRGB" || where == "gAMA" || where == "tEXt";
    if (!ancillary) {
      EXPECT_FALSE(image) << "byte " << i << " in " << where;
    } else if (image) {
      // A dropped ancillary chunk may leave the image, but never other pixels.
      ASSERT_EQ(image->width, 39) << "byte " << i;
      ASSERT_EQ(image->height, 34) << "byte " << i;
      for (std::size_t p = 0; p < image->pixels.size(); p += 4) {
        // Pixel index p / 4 gives x = index % 39 and y = index / 39; every pixel must be opaque
        // 0xF0 grey.
        ASSERT_EQ(PixelAt(*image, static_cast<int>(p / 4 % 39), static_cast<int>(p / 4 / 39)),
                  (Rgba{0xF0, 0xF0, 0xF0, 0xFF}))
            << "byte " << i;
      }
    }
  }
}

TEST(DecodePng, HugeDeclaredSizesGiveNoImage) {
  // A 4x4 solid PNG: 8-byte signature, IHDR length at 8, type at 12, 13 data bytes from 16 (width,
  // then height at 20), CRC at 29, so IDAT's length sits at 33.
  const Bytes good = test::SolidPng(4, 4, 10, 20, 30);
  ASSERT_TRUE(DecodePng(Span(good)));
  struct Damage {
    std::string name;
    std::size_t offset;  // into the file
    std::uint32_t value;
  };
  // IHDR's length field is at 8, its data at 16; the IDAT chunk follows at 33.
  const std::vector<Damage> damages = {
      {"width 2^31 - 1", 16, 0x7FFFFFFF},
      {"height 2^31 - 1", 20, 0x7FFFFFFF},
      {"width 100000", 16, 100000},
      {"4097 high", 20, 4097},
      {"width 0", 16, 0},
      {"IDAT length 2^31 - 1", 33, 0x7FFFFFFF},
      {"IDAT length 2^32 - 1", 33, 0xFFFFFFFF},
      {"IHDR length 2^31 - 1", 8, 0x7FFFFFFF},
  };
  for (const Damage& d : damages) {
    Bytes file = good;
    test::PutU32BigEndian(file, d.offset, d.value);
    // For writes inside IHDR data the CRC is recomputed, so the chunk checks out and only the
    // declared size is wrong; the length forgeries at 8 and 33 keep the old CRC.
    if (d.offset >= 16 && d.offset < 29) test::FixChunkCrc(file, 8);  // a well-formed lie
    EXPECT_FALSE(DecodePng(Span(file))) << d.name;
    EXPECT_FALSE(DecodePicture(Span(file))) << d.name;
  }

  // The side limit sits at 4096.
  const auto widest = DecodePng(Span(test::SolidPng(4096, 1, 5, 6, 7)));
  ASSERT_TRUE(widest);
  EXPECT_EQ(PixelAt(*widest, 4095, 0), (Rgba{5, 6, 7, 255}));
  EXPECT_FALSE(DecodePng(Span(test::SolidPng(4097, 1, 5, 6, 7))));
  EXPECT_FALSE(DecodePng(Span(test::SolidPng(1, 4097, 5, 6, 7))));
}

TEST(DecodePicture, RecognisesOnlyPngIconAndCursorData) {
  struct SignatureCase {
    std::string name;
    Bytes bytes;
  };
  const Bytes png = test::SolidPng(3, 2, 1, 2, 3);
  // Each is too short, or lacks both the PNG signature and an icon directory with entries; the
  // entry-less directory is reserved 0, type 1, count 0.
  const std::vector<SignatureCase> cases = {
      {"empty", {}},
      {"bitmap", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0}},
      {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
      {"PCX", {0x0A, 5, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"PNG signature only", Bytes(png.begin(), png.begin() + 8)},
      {"icon directory without entries", {0, 0, 1, 0, 0, 0}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
  };
  for (const SignatureCase& c : cases) EXPECT_FALSE(DecodePicture(Span(c.bytes))) << c.name;

  // A full PNG passes through DecodePicture with its own size.
  const auto picture = DecodePicture(Span(png));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 3);
  EXPECT_EQ(picture->Height(), 2);
}

}  // namespace
}  // namespace tintora
