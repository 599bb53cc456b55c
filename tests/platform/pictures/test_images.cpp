/*
 * Builds test image files in memory, byte by byte. EncodePng turns a PngLayout into the PNG
 * signature, an IHDR, optional PLTE and tRNS chunks, one IDAT and an IEND. Scanlines repacks each
 * row, or each Adam7 pass, behind a filter byte; ZlibStored wraps the result in stored deflate
 * blocks; and AppendChunk adds each chunk's length and CRC. IconImage and IconFile assemble icon
 * and cursor images and their directory with the little-endian Put helpers. FixChunkCrc lets a
 * test patch a chunk and make its CRC right again, and BitmapBgra reads a bitmap back for
 * comparison.
 */
#include "tests/platform/pictures/test_images.h"

#include <zlib.h>

#include <algorithm>

#include "platform/win/gdi.h"

namespace tintora::test {
namespace {

// One pass of Adam7 (or the whole image): the first column and row it takes
// and the steps between them.
struct Pass {
  // A pass takes columns x0, x0+dx, ... below the width and rows y0, y0+dy, ... below the height.
  int x0, y0, dx, dy;
};
// One pass from 0,0 with step 1 takes every pixel, so non-interlaced images go through the same
// loop as Adam7.
constexpr Pass kWholeImage[] = {{0, 0, 1, 1}};
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Samples per pixel, so that pixel bits are Channels times bit_depth: RGBA at 8 bits gives 32. Any
// colour type not listed also gives 1.
int Channels(int color_type) {
  switch (color_type) {
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGBA:
      return 4;
    default:  // grey, palette
      return 1;
  }
}

void AppendU32BigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(value >> shift));
}

void AppendU16BigEndian(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<unsigned char>(value >> 8));
  out.push_back(static_cast<unsigned char>(value & 0xFF));
}

// The CRC covers the four type bytes and the data but not the length, so typed marks where the
// type starts. Empty data gives length 0 and a CRC of the type alone.
void AppendChunk(Bytes& png, const char (&type)[5], const Bytes& data) {
  AppendU32BigEndian(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t typed = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  AppendU32BigEndian(png, static_cast<std::uint32_t>(
                              crc32(0, png.data() + typed, static_cast<uInt>(data.size() + 4))));
}

// Copies the bits of pixel `from_x` of a packed row to pixel `to_x` of
// another, at any bit depth: whole bytes at 8 bits and more, else samples
// packed from the high bits down.
void CopyPixel(const Bytes& from, int from_x, Bytes& to, int to_x, int pixel_bits) {
  if (pixel_bits >= 8) {
    const std::size_t size = static_cast<std::size_t>(pixel_bits / 8);
    std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(size * static_cast<std::size_t>(from_x)),
                size,
                to.begin() + static_cast<std::ptrdiff_t>(size * static_cast<std::size_t>(to_x)));
    return;
  }
  // Samples below 8 bits are packed from the high bits down. At 2 bits, pixel 5 starts at bit 10,
  // so it sits in byte 1 with shift 8-2-2 = 4. The value is ORed in, so the target byte must start
  // at zero.
  const int mask = (1 << pixel_bits) - 1;
  const int from_shift = 8 - pixel_bits - (from_x * pixel_bits) % 8;
  const int to_shift = 8 - pixel_bits - (to_x * pixel_bits) % 8;
  const int value = (from[static_cast<std::size_t>(from_x * pixel_bits / 8)] >> from_shift) & mask;
  to[static_cast<std::size_t>(to_x * pixel_bits / 8)] |=
      static_cast<unsigned char>(value << to_shift);
}

// A zlib stream holding `raw` in stored (uncompressed) blocks: the program's
// zlib has only its reading half, and libpng reads these as any others.
Bytes ZlibStored(const Bytes& raw) {
  constexpr std::size_t kMaxBlock = 0xFFFF;
  Bytes out = {0x78, 0x01};  // deflate, 32 KiB window; the check bits fit
  std::size_t at = 0;
  // The do-while gives an empty raw one final stored block of length 0. Each block header byte
  // holds only the final flag, followed by LEN and its complement NLEN, both little-endian. For
  // example, 70000 bytes become blocks of 65535 and 4465.
  do {
    const std::size_t length = std::min(raw.size() - at, kMaxBlock);
    const bool last = at + length == raw.size();
    out.insert(out.end(),
               {static_cast<unsigned char>(last ? 1 : 0), static_cast<unsigned char>(length & 0xFF),
                static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(~length & 0xFF),
                static_cast<unsigned char>((~length >> 8) & 0xFF)});
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  // The zlib trailer is the Adler-32 of the uncompressed data, written big-endian.
  const uLong check = adler32(adler32(0, nullptr, 0), raw.data(), static_cast<uInt>(raw.size()));
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>((check >> shift) & 0xFF));
  return out;
}

// The image data before compression: each pass's rows, each behind filter
// byte 0 (none).
Bytes Scanlines(const PngLayout& layout) {
  const int pixel_bits = Channels(layout.color_type) * layout.bit_depth;
  Bytes raw;
  const Pass* passes = layout.interlaced ? kAdam7 : kWholeImage;
  const int pass_count = layout.interlaced ? 7 : 1;
  for (int p = 0; p < pass_count; ++p) {
    const Pass pass = passes[p];
    // Rounded-up count of the columns this pass takes. Width 5 with pass {4,0,8,8} gives (5-4+7)/8
    // = 1. Width 3 gives 0, and such a pass adds no rows at all.
    const int columns = (layout.width - pass.x0 + pass.dx - 1) / pass.dx;
    if (columns <= 0) continue;
    // Each source row must be at least as long as the packed width. A pass whose y0 lies at or
    // below the height adds no rows.
    for (int y = pass.y0; y < layout.height; y += pass.dy) {
      // The row starts zeroed because CopyPixel ORs sub-byte samples into it. Three pixels at 4
      // bits take (12+7)/8 = 2 bytes.
      Bytes row(static_cast<std::size_t>((columns * pixel_bits + 7) / 8), 0);
      for (int i = 0; i < columns; ++i) {
        CopyPixel(layout.rows[static_cast<std::size_t>(y)], pass.x0 + i * pass.dx, row, i,
                  pixel_bits);
      }
      raw.push_back(0);
      raw.insert(raw.end(), row.begin(), row.end());
    }
  }
  return raw;
}

}  // namespace

Bytes EncodePng(const PngLayout& layout) {
  // Without exactly one row per image line, the result is empty rather than a partial file.
  if (static_cast<int>(layout.rows.size()) != layout.height) return Bytes();
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  Bytes header;
  AppendU32BigEndian(header, static_cast<std::uint32_t>(layout.width));
  AppendU32BigEndian(header, static_cast<std::uint32_t>(layout.height));
  // Compression and filter methods are written as 0; the last byte is the interlace method.
  header.insert(header.end(), {static_cast<unsigned char>(layout.bit_depth),
                               static_cast<unsigned char>(layout.color_type), 0, 0,
                               static_cast<unsigned char>(layout.interlaced ? 1 : 0)});
  AppendChunk(png, "IHDR", header);

  // PLTE and then tRNS are written only when given, and their contents are not checked against the
  // colour type.
  if (!layout.palette.empty()) {
    Bytes palette;
    for (const png_color& c : layout.palette)
      palette.insert(palette.end(), {c.red, c.green, c.blue});
    AppendChunk(png, "PLTE", palette);
  }
  if (!layout.palette_alpha.empty()) AppendChunk(png, "tRNS", layout.palette_alpha);
  if (layout.transparent) {
    Bytes key;
    // Grey takes one 16-bit key sample; every other colour type gets red, green and blue.
    if (layout.color_type == PNG_COLOR_TYPE_GRAY) {
      AppendU16BigEndian(key, layout.transparent->gray);
    } else {
      for (png_uint_16 v :
           {layout.transparent->red, layout.transparent->green, layout.transparent->blue}) {
        AppendU16BigEndian(key, v);
      }
    }
    AppendChunk(png, "tRNS", key);
  }

  AppendChunk(png, "IDAT", ZlibStored(Scanlines(layout)));
  AppendChunk(png, "IEND", Bytes());
  return png;
}

Bytes SolidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b,
               unsigned char a) {
  PngLayout layout;
  layout.width = width;
  layout.height = height;
  layout.color_type = PNG_COLOR_TYPE_RGBA;
  Bytes row;
  // Four bytes per pixel; a width of 0 gives empty rows.
  for (int x = 0; x < width; ++x) row.insert(row.end(), {r, g, b, a});
  layout.rows.assign(static_cast<std::size_t>(height), row);
  return EncodePng(layout);
}

// PutU16 and PutU32 write little-endian into bytes already sized to hold them, unlike the Append
// helpers, which grow the vector.
void PutU16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<unsigned char>(value & 0xFF);
  bytes[offset + 1] = static_cast<unsigned char>(value >> 8);
}

void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

void PutU32BigEndian(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<unsigned char>((value >> (24 - 8 * i)) & 0xFF);
}

// Reads the big-endian length, then writes the CRC of type and data over the four bytes after the
// data. A test that has patched a chunk's type or data can call this to make the chunk valid
// again.
void FixChunkCrc(Bytes& png, std::size_t offset) {
  const std::uint32_t length = (std::uint32_t{png[offset]} << 24) |
                               (std::uint32_t{png[offset + 1]} << 16) |
                               (std::uint32_t{png[offset + 2]} << 8) | png[offset + 3];
  const unsigned char* typed = png.data() + offset + 4;
  const auto crc = static_cast<std::uint32_t>(crc32(0, typed, length + 4));
  PutU32BigEndian(png, offset + 8 + length, crc);
}

Bytes IconImage(int width, int height, int bit_count, unsigned char fill) {
  // Only 8 bpp and below gets a palette, with 2^bit_count entries.
  const std::size_t colors = bit_count <= 8 ? (std::size_t{1} << bit_count) : 0;
  // Rows are padded to 4 bytes. Three pixels at 24 bpp are 72 bits, so (72+31)/32*4 = 12 bytes;
  // the 1-bit mask row for width 3 is 4 bytes.
  const std::size_t color_row = (static_cast<std::size_t>(width) * bit_count + 31) / 32 * 4;
  const std::size_t mask_row = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  Bytes image(40 + 4 * colors + (color_row + mask_row) * static_cast<std::size_t>(height), 0);
  PutU32(image, 0, 40);
  PutU32(image, 4, static_cast<std::uint32_t>(width));
  // The height covers the colour bitmap and the AND mask stacked together.
  PutU32(image, 8, static_cast<std::uint32_t>(height * 2));
  PutU16(image, 12, 1);
  PutU16(image, 14, static_cast<std::uint16_t>(bit_count));
  for (std::size_t i = 0; i < colors; ++i) {
    // Greys spread evenly from 0 to 255, so at 1 bpp the two entries are 0 and 255. The fourth
    // byte of each entry stays 0.
    const auto grey = static_cast<unsigned char>(i * 255 / (colors - 1));
    image[40 + 4 * i] = image[41 + 4 * i] = image[42 + 4 * i] = grey;
  }
  const std::size_t bits = 40 + 4 * colors;
  // Only the colour rows are filled; the AND mask after them stays zero.
  for (std::size_t i = 0; i < color_row * static_cast<std::size_t>(height); ++i)
    image[bits + i] = fill;
  return image;
}

Bytes IconFile(std::uint16_t type, const std::vector<IconFileEntry>& entries) {
  // A 6-byte header, then one 16-byte entry per image. The first two header bytes and each entry's
  // fourth byte stay zero.
  Bytes file(6 + 16 * entries.size(), 0);
  PutU16(file, 2, type);
  PutU16(file, 4, static_cast<std::uint16_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IconFileEntry& e = entries[i];
    const std::size_t at = 6 + 16 * i;
    file[at] = e.width;
    file[at + 1] = e.height;
    file[at + 2] = e.color_count;
    PutU16(file, at + 4, e.field_a);
    PutU16(file, at + 6, e.field_b);
    PutU32(file, at + 8, static_cast<std::uint32_t>(e.image.size()));
    // The image offset is the file size before this image is appended: the directory plus all
    // earlier images. Images therefore land in entry order.
    PutU32(file, at + 12, static_cast<std::uint32_t>(file.size()));
    file.insert(file.end(), e.image.begin(), e.image.end());
  }
  return file;
}

Bytes BitmapBgra(HBITMAP bitmap, int width, int height) {
  BITMAPINFO request{};
  request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  request.bmiHeader.biWidth = width;
  request.bmiHeader.biHeight = -height;  // top-down
  request.bmiHeader.biPlanes = 1;
  request.bmiHeader.biBitCount = 32;
  // At 32 bits per pixel every row is already 4-byte aligned, so the buffer is exactly
  // width*height*4 with no padding.
  Bytes bytes(static_cast<std::size_t>(width * height) * 4);
  WindowDC screen(nullptr);
  // Reads through a screen DC; on failure the bytes are cleared, so callers see an empty result.
  if (!GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(height), bytes.data(), &request,
                 DIB_RGB_COLORS)) {
    bytes.clear();
  }
  return bytes;
}

}  // namespace tintora::test
