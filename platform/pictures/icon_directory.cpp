/*
 * Reads icon and cursor files from a byte span with little-endian field reads, and tests the size
 * before each read. ParseIconDirectory checks the 6-byte header and that all 16-byte entries fit
 * in the file. IconEntryBytes turns an entry into the span of its image, and SelectIconEntry
 * chooses an entry and confirms that its bytes are inside the file. ParseIconImageHeader then
 * checks the chosen image, PNG or DIB, so that a system call is only handed bytes that hold it
 * whole. Any failure gives nullopt, an empty span or -1.
 */
#include "platform/pictures/icon_directory.h"

#include <cstddef>

namespace tintora {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint32_t kBitmapInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
// Far beyond any real icon; keeps a damaged header from asking for a huge
// bitmap whose bytes happen to pass the size check.
constexpr std::int32_t kMaxImageSide = 1024;

std::uint16_t ReadU16(const unsigned char* p) {
  // The int promotion keeps the shift from losing bits: bytes 0x01 0x02 give 0x0201, that is 513.
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int32_t ReadI32(const unsigned char* p) { return static_cast<std::int32_t>(ReadU32(p)); }

std::uint32_t ReadU32BigEndian(const unsigned char* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

// A PNG image starts with its signature and then its IHDR chunk: length 13,
// type, width, height (big-endian), bit depth, colour type.
constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// 8 signature bytes, 8 bytes of chunk length and type, then 13 IHDR data bytes: 29 in all, the
// chunk's CRC not counted.
constexpr std::size_t kPngHeaderEnd = 8 + 8 + 13;

// Called only after IsPng, so the signature is not tested again; the size test comes first in the
// condition, so no IHDR byte is read from a short span.
std::optional<IconImageHeader> ParsePngHeader(ByteSpan image) {
  const unsigned char* p = image.data;
  const unsigned char* ihdr = p + 8;
  if (image.size < kPngHeaderEnd || ReadU32BigEndian(ihdr) != 13 || ihdr[4] != 'I' ||
      ihdr[5] != 'H' || ihdr[6] != 'D' || ihdr[7] != 'R') {
    return std::nullopt;
  }
  const std::uint32_t width = ReadU32BigEndian(ihdr + 8);
  const std::uint32_t height = ReadU32BigEndian(ihdr + 12);
  const int bit_depth = ihdr[16];
  int channels = 0;
  switch (ihdr[17]) {  // colour type
    case 0:            // grey
    case 3:            // palette
      channels = 1;
      break;
    case 2:  // RGB
      channels = 3;
      break;
    case 4:  // grey and alpha
      channels = 2;
      break;
    case 6:  // RGBA
      channels = 4;
      break;
    default:
      return std::nullopt;
  }
  if (width == 0 || width > kMaxImageSide || height == 0 || height > kMaxImageSide)
    return std::nullopt;
  if (bit_depth != 1 && bit_depth != 2 && bit_depth != 4 && bit_depth != 8 && bit_depth != 16)
    return std::nullopt;
  // Bits per pixel are depth times channels: RGBA at depth 8 gives 32, a palette at depth 4 gives
  // 4.
  return IconImageHeader{static_cast<int>(width), static_cast<int>(height), bit_depth * channels};
}

bool IsPng(ByteSpan image) {
  if (image.size < sizeof kPngSignature) return false;
  for (std::size_t i = 0; i < sizeof kPngSignature; ++i) {
    if (image.data[i] != kPngSignature[i]) return false;
  }
  return true;
}

// A directory side is one byte and cannot hold 256, so a stored 0 stands for it.
int SideFromByte(unsigned char value) { return value == 0 ? 256 : value; }

// Bytes of one bottom-up bitmap of the given depth, rows padded to 32 bits.
std::uint64_t BitmapBytes(std::int32_t width, std::int32_t height, int bit_count) {
  // Rows are rounded up to whole 32-bit words: width 32 at 4 bpp is 128 bits, (128 + 31) / 32 = 4
  // words, 16 bytes; width 5 at 1 bpp still takes 4 bytes.
  const std::uint64_t row =
      (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bit_count) + 31) / 32 * 4;
  return row * static_cast<std::uint64_t>(height);
}

}  // namespace

std::optional<IconDirectory> ParseIconDirectory(ByteSpan file) {
  if (file.data == nullptr || file.size < kHeaderSize) return std::nullopt;
  const unsigned char* p = file.data;
  const std::uint16_t reserved = ReadU16(p);
  const std::uint16_t type = ReadU16(p + 2);
  const std::uint16_t count = ReadU16(p + 4);
  // Type 1 is an icon, 2 a cursor; a count of 0 is refused, so the entries are never empty, which
  // SelectIconEntry and MakeCursorFromFile rely on.
  if (reserved != 0 || (type != 1 && type != 2) || count == 0) return std::nullopt;
  // count is at most 65535, so the product cannot overflow; three entries need 6 + 48 = 54 bytes.
  if (file.size < kHeaderSize + kEntrySize * count) return std::nullopt;

  IconDirectory directory;
  directory.type = type == 1 ? IconFileType::kIcon : IconFileType::kCursor;
  directory.entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* e = p + kHeaderSize + kEntrySize * i;
    IconDirectoryEntry entry;
    entry.width = SideFromByte(e[0]);
    entry.height = SideFromByte(e[1]);
    entry.color_count = e[2];
    // Only one pair is read, the other stays 0: icons keep planes and depth, cursors their hot
    // spot.
    if (directory.type == IconFileType::kIcon) {
      entry.planes = ReadU16(e + 4);
      entry.bit_count = ReadU16(e + 6);
    } else {
      entry.hot_spot_x = ReadU16(e + 4);
      entry.hot_spot_y = ReadU16(e + 6);
    }
    entry.size = ReadU32(e + 8);
    entry.offset = ReadU32(e + 12);
    directory.entries.push_back(entry);
  }
  return directory;
}

ByteSpan IconEntryBytes(ByteSpan file, const IconDirectoryEntry& entry) {
  // 64-bit sum: a huge offset plus a huge size must not wrap into range.
  const std::uint64_t end = static_cast<std::uint64_t>(entry.offset) + entry.size;
  if (entry.size == 0 || end > file.size) return {};
  return ByteSpan{file.data + entry.offset, entry.size};
}

int SelectIconEntry(ByteSpan file, const IconDirectory& directory, int preferred_width) {
  const auto& entries = directory.entries;
  // The entries must not be empty, as ParseIconDirectory ensures; otherwise chosen would be -1 and
  // the lookup below out of range.
  int chosen = static_cast<int>(entries.size()) - 1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A colour count byte of 0, stored for 256 colours or more, fails the test of 16 or more, so
    // such entries are only chosen as the last entry.
    if (entries[i].width == preferred_width && entries[i].color_count >= 16) {
      chosen = static_cast<int>(i);
      break;
    }
  }
  if (IconEntryBytes(file, entries[static_cast<std::size_t>(chosen)]).empty()) return -1;
  return chosen;
}

std::optional<IconImageHeader> ParseIconImageHeader(ByteSpan image) {
  if (image.data == nullptr) return std::nullopt;
  if (IsPng(image)) return ParsePngHeader(image);
  // The fields read below reach byte 36, inside the 40 bytes this test requires.
  if (image.size < kBitmapInfoHeaderSize) return std::nullopt;
  const unsigned char* p = image.data;
  const std::uint32_t header_size = ReadU32(p);
  const std::int32_t width = ReadI32(p + 4);
  const std::int32_t full_height = ReadI32(p + 8);
  const std::uint16_t planes = ReadU16(p + 12);
  const std::uint16_t bit_count = ReadU16(p + 14);
  const std::uint32_t compression = ReadU32(p + 16);
  const std::uint32_t colors_used = ReadU32(p + 32);

  // The newer V4/V5 headers start like this one and are longer.
  if (header_size < kBitmapInfoHeaderSize || header_size > image.size) return std::nullopt;
  if (planes != 1) return std::nullopt;
  if (width <= 0 || width > kMaxImageSide) return std::nullopt;
  // The stored height counts the colour bitmap and the mask: 64 gives an image 32 high. A negative
  // height, meaning top-down rows, is refused.
  if (full_height < 2 || full_height > 2 * kMaxImageSide) return std::nullopt;
  const std::int32_t height = full_height / 2;

  std::uint64_t color_table = 0;
  switch (bit_count) {
    case 1:
    case 4:
    case 8: {
      const std::uint32_t max_colors = 1u << bit_count;
      if (compression != kBiRgb || colors_used > max_colors) return std::nullopt;
      // Colours used of 0 means the full table: 4 bpp gives 16 entries, 64 bytes.
      color_table = 4ull * (colors_used != 0 ? colors_used : max_colors);
      break;
    }
    case 16:
    case 24:
    case 32:
      if (compression == kBiBitfields) {
        if (bit_count == 24) return std::nullopt;
        // The three masks follow a plain 40-byte header; longer headers hold them.
        if (header_size == kBitmapInfoHeaderSize) color_table = 12;
      } else if (compression != kBiRgb) {
        return std::nullopt;
      }
      if (colors_used > 256) return std::nullopt;
      // After the masks come any colour entries: a bit-field DIB with a 40-byte header and no
      // colours used gives 12 bytes.
      color_table += 4ull * colors_used;
      break;
    default:
      return std::nullopt;
  }

  // A 32 by 32 image at 4 bpp with a 40-byte header needs 40 + 64 + 512 + 128 = 744 bytes. The
  // sides are capped, so the 64-bit sum cannot overflow.
  const std::uint64_t needed = header_size + color_table + BitmapBytes(width, height, bit_count) +
                               BitmapBytes(width, height, 1);
  if (needed > image.size) return std::nullopt;
  return IconImageHeader{width, height, bit_count};
}

}  // namespace tintora
