#include "platform/pictures/icons.h"

#include <optional>
#include <vector>

#include "platform/pictures/icon_directory.h"

namespace tintora {
namespace {

// The resource format version every icon since Windows 3 uses.
constexpr DWORD kIconResourceVersion = 0x30000;

// The Win32 calls take a non-const pointer but only read through it.
PBYTE ResourceBits(const unsigned char* bytes) { return const_cast<PBYTE>(bytes); }

}  // namespace

Icon MakeIconFromFile(ByteSpan file, int preferred_width) {
  // The directory is parsed once and serves both the choice and the bytes.
  const std::optional<IconDirectory> directory = ParseIconDirectory(file);
  if (!directory) return Icon();
  const int index = SelectIconEntry(file, *directory, preferred_width);
  if (index < 0) return Icon();
  const ByteSpan image = IconEntryBytes(file, directory->entries[static_cast<std::size_t>(index)]);
  // Checking the header first means the system is only ever handed a bitmap
  // whose colour and mask bits are all inside the span.
  const std::optional<IconImageHeader> header = ParseIconImageHeader(image);
  if (!header) return Icon();
  const DWORD size = static_cast<DWORD>(image.size);

  HICON icon = CreateIconFromResourceEx(ResourceBits(image.data), size, TRUE, kIconResourceVersion,
                                        header->width, header->height, LR_DEFAULTCOLOR);
  // The older call picks the size itself; it cannot read 16 bpp images.
  if (!icon && header->bit_count != 16) {
    icon = CreateIconFromResource(ResourceBits(image.data), size, TRUE, kIconResourceVersion);
  }
  return Icon(icon);
}

Icon MakeCursorFromFile(ByteSpan file) {
  const std::optional<IconDirectory> directory = ParseIconDirectory(file);
  if (!directory || directory->type != IconFileType::kCursor) return Icon();
  const IconDirectoryEntry& first = directory->entries.front();
  const ByteSpan image = IconEntryBytes(file, first);
  const std::optional<IconImageHeader> header = ParseIconImageHeader(image);
  if (!header) return Icon();

  // A cursor resource is the image with its hot spot in front, as two WORDs.
  std::vector<unsigned char> resource;
  resource.reserve(4 + image.size);
  for (int value : {first.hot_spot_x, first.hot_spot_y}) {
    resource.push_back(static_cast<unsigned char>(value & 0xFF));
    resource.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
  }
  resource.insert(resource.end(), image.data, image.data + image.size);

  return Icon(CreateIconFromResourceEx(resource.data(), static_cast<DWORD>(resource.size()), FALSE,
                                       kIconResourceVersion, header->width, header->height,
                                       LR_DEFAULTCOLOR));
}

}  // namespace tintora
