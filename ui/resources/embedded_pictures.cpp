#include "ui/resources/embedded_pictures.h"

#include <windows.h>

#include <cstring>

#include "ui/resources/resource_ids.h"

namespace tintora {
namespace {

// RT_RCDATA, RT_ICON and RT_GROUP_ICON follow the UNICODE setting, which is
// off; the W lookups need the wide spelling of the same type numbers.
const wchar_t* const kRawDataType = MAKEINTRESOURCEW(10);
const wchar_t* const kIconImageType = MAKEINTRESOURCEW(3);
const wchar_t* const kIconGroupType = MAKEINTRESOURCEW(14);

// Resources of a loaded module stay mapped as long as the module: nothing to
// unlock or free.
ByteSpan ModuleResource(const wchar_t* type, int id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return {};
  const void* bytes = LockResource(loaded);
  if (!bytes) return {};
  return ByteSpan{static_cast<const unsigned char*>(bytes), SizeofResource(module, found)};
}

// An icon group resource is an .ico file's directory in which each entry
// names its image's RT_ICON resource (a WORD) where the file has the image's
// offset (a DWORD). Both start with the same 6-byte header and the same
// first 12 bytes of each entry, the last of them the image's size.
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kGroupEntrySize = 14;
constexpr std::size_t kFileEntrySize = 16;
constexpr std::size_t kSharedEntrySize = 12;

unsigned ReadWord(const unsigned char* at) { return at[0] | (at[1] << 8u); }

void WriteDword(unsigned char* at, std::size_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

ByteSpan GroupImage(ByteSpan group, std::size_t index) {
  const unsigned char* entry = group.data + kHeaderSize + index * kGroupEntrySize;
  return ModuleResource(kIconImageType, static_cast<int>(ReadWord(entry + kSharedEntrySize)));
}

}  // namespace

ByteSpan EyedropperCursor() { return ModuleResource(kRawDataType, IDR_EYEDROPPER_CURSOR); }
ByteSpan BlankPicture() { return ModuleResource(kRawDataType, IDR_BLANK_PICTURE); }

OwnedBytes AppIcon() {
  const ByteSpan group = ModuleResource(kIconGroupType, IDI_APPICON);
  if (group.size < kHeaderSize) return {};
  const std::size_t count = ReadWord(group.data + 4);
  if (group.size < kHeaderSize + count * kGroupEntrySize) return {};

  std::size_t file_size = kHeaderSize + count * kFileEntrySize;
  for (std::size_t i = 0; i < count; ++i) {
    const ByteSpan image = GroupImage(group, i);
    if (image.empty()) return {};
    file_size += image.size;
  }

  OwnedBytes file(file_size);
  unsigned char* out = file.Data();
  std::memcpy(out, group.data, kHeaderSize);
  std::size_t offset = kHeaderSize + count * kFileEntrySize;
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char* entry = out + kHeaderSize + i * kFileEntrySize;
    const ByteSpan image = GroupImage(group, i);
    std::memcpy(entry, group.data + kHeaderSize + i * kGroupEntrySize, kSharedEntrySize);
    // The size comes from the image itself, so the directory cannot point
    // past the end of the file it heads.
    WriteDword(entry + 8, image.size);
    WriteDword(entry + kSharedEntrySize, offset);
    std::memcpy(out + offset, image.data, image.size);
    offset += image.size;
  }
  return file;
}

}  // namespace tintora
