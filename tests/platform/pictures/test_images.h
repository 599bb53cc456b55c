// Image files made by the tests, assembled byte by byte: PNGs (the program's
// libpng reads only), and icon and cursor files.
#pragma once

#include <png.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/byte_span.h"

namespace tintora::test {

using Bytes = std::vector<unsigned char>;

inline ByteSpan Span(const Bytes& bytes) { return ByteSpan{bytes.data(), bytes.size()}; }

// A PNG to write: packed rows in the file's own layout, written unfiltered
// (and, interlaced, in the seven passes of Adam7).
struct PngLayout {
  int width = 0;
  int height = 0;
  int color_type = PNG_COLOR_TYPE_RGB;
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<Bytes> rows;
  std::vector<png_color> palette;
  Bytes palette_alpha;                      // tRNS for palette images
  std::optional<png_color_16> transparent;  // tRNS for grey and RGB images
};
Bytes EncodePng(const PngLayout& layout);

// A width x height 8-bit RGBA PNG of one colour.
Bytes SolidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b,
               unsigned char a = 255);

// Recomputes the CRC of the chunk whose length field starts at offset.
void FixChunkCrc(Bytes& png, std::size_t offset);

// The bytes of one icon or cursor image: BITMAPINFOHEADER (height doubled),
// a grey palette for 8 bpp and below, the colour bitmap filled with one byte
// value and an all-zero (opaque) AND mask.
Bytes IconImage(int width, int height, int bit_count, unsigned char fill = 0x80);

struct IconFileEntry {
  unsigned char width = 0;
  unsigned char height = 0;
  unsigned char color_count = 0;
  std::uint16_t field_a = 0;  // planes, or the hot spot's x
  std::uint16_t field_b = 0;  // bit count, or the hot spot's y
  Bytes image;
};
// type 1 = icon, 2 = cursor; images follow the directory in entry order.
Bytes IconFile(std::uint16_t type, const std::vector<IconFileEntry>& entries);

// A bitmap's pixels read back as 32-bit BGRA, top-down; empty when the
// system cannot read them.
Bytes BitmapBgra(HBITMAP bitmap, int width, int height);

void PutU16(Bytes& bytes, std::size_t offset, std::uint16_t value);
void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value);
void PutU32BigEndian(Bytes& bytes, std::size_t offset, std::uint32_t value);

}  // namespace tintora::test
