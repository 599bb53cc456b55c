/*
 * Holds a block of committed pages from VirtualAlloc, released as a whole with MEM_RELEASE; a move
 * hands over the pointer and size and leaves the source empty.
 */
#include "platform/win/owned_bytes.h"

#include <windows.h>

#include <utility>

#include "platform/win/fatal_end.h"

namespace tintora {

// A size of zero still asks for one byte, since VirtualAlloc refuses zero, so a sized object is
// never left with a null pointer.
OwnedBytes::OwnedBytes(std::size_t size)
    : data_(static_cast<unsigned char*>(
          VirtualAlloc(nullptr, size != 0 ? size : 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))),
      size_(size) {
  if (!data_) EndAtOnce(FatalEnd::kOutOfMemory);
}

OwnedBytes::~OwnedBytes() { Release(); }

OwnedBytes::OwnedBytes(OwnedBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

OwnedBytes& OwnedBytes::operator=(OwnedBytes&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void OwnedBytes::Release() {
  if (data_) (void)VirtualFree(data_, 0, MEM_RELEASE);  // nothing to do if it fails
  data_ = nullptr;
}

}  // namespace tintora
