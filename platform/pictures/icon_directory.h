// Reading the directory of a Windows icon (.ICO) or cursor (.CUR) file and
// the bitmap header of one of its images. Pure byte parsing, bounds-checked
// against the span: damaged bytes give "nothing", never a read past the end.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/byte_span.h"

namespace tintora {

enum class IconFileType { kIcon = 1, kCursor = 2 };

struct IconDirectoryEntry {
  int width = 0;  // a stored 0 means 256
  int height = 0;
  int color_count = 0;  // the raw byte: 0 for 256 colours or more
  // Icons store planes and bits per pixel where cursors store the hot spot.
  int planes = 0;
  int bit_count = 0;
  int hot_spot_x = 0;
  int hot_spot_y = 0;
  std::uint32_t offset = 0;  // of the image bytes, from the start of the file
  std::uint32_t size = 0;
};

struct IconDirectory {
  IconFileType type = IconFileType::kIcon;
  std::vector<IconDirectoryEntry> entries;  // never empty
};

// The directory of an icon or cursor file: reserved 0, type 1 or 2, at least
// one entry, all entries inside the file. Entries' image bytes are not checked.
std::optional<IconDirectory> ParseIconDirectory(ByteSpan file);

// The image bytes of an entry, or an empty span when they lie (even partly)
// outside the file or are empty.
ByteSpan IconEntryBytes(ByteSpan file, const IconDirectoryEntry& entry);

// The icon-selection rule, on the file's parsed directory: the first entry of
// the preferred width whose colour count byte is 16 or more, else the last
// entry. -1 when the chosen entry's bytes are not all inside the file.
int SelectIconEntry(ByteSpan file, const IconDirectory& directory, int preferred_width);

// What the start of an icon or cursor image says. A DIB's BITMAPINFOHEADER
// is checked to describe a colour bitmap and mask that are all there
// (uncompressed or bit-field DIBs only); a PNG image (Windows Vista's icons
// may hold one) gives the size and depth of its IHDR chunk, the image being
// decoded by the system within the span's bytes.
struct IconImageHeader {
  int width = 0;
  int height = 0;  // of the image: half the header's, which counts the mask
  int bit_count = 0;
};
std::optional<IconImageHeader> ParseIconImageHeader(ByteSpan image);

}  // namespace tintora
