// Runs of bytes: how pictures, cursors and icons are handed around (always
// the bytes of a whole image file).
#pragma once

#include <cstddef>

namespace tintora {

// Borrowed bytes.
struct ByteSpan {
  const unsigned char* data = nullptr;
  std::size_t size = 0;

  bool empty() const { return size == 0; }
};

}  // namespace tintora
