#include "ui/resources/embedded_pictures.h"

#include <windows.h>

#include "ui/resources/resource_ids.h"

namespace tintora {
namespace {

// RT_RCDATA follows the UNICODE setting, which is off; the W lookup needs the
// wide spelling of the same type number.
const wchar_t* const kRawDataType = MAKEINTRESOURCEW(10);

// Resources of a loaded module stay mapped as long as the module: nothing to
// unlock or free.
ByteSpan ModuleResource(int id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), kRawDataType);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return {};
  const void* bytes = LockResource(loaded);
  if (!bytes) return {};
  return ByteSpan{static_cast<const unsigned char*>(bytes), SizeofResource(module, found)};
}

}  // namespace

ByteSpan EyedropperCursor() { return ModuleResource(IDR_EYEDROPPER_CURSOR); }
ByteSpan BlankPicture() { return ModuleResource(IDR_BLANK_PICTURE); }
ByteSpan AppIcon() { return ModuleResource(IDR_APP_ICON); }

}  // namespace tintora
