// Runs of bytes: how pictures, cursors and icons are handed around (always
// the bytes of a whole image file).
#pragma once

#include <cstddef>
#include <memory>

namespace tintora {

// Borrowed bytes.
struct ByteSpan {
  const unsigned char* data = nullptr;
  std::size_t size = 0;

  bool empty() const { return size == 0; }
};

// Owned bytes, for an image file put together at run time; it lends them
// as a ByteSpan for as long as it lives.
class OwnedBytes {
 public:
  OwnedBytes() = default;
  explicit OwnedBytes(std::size_t size) : data_(new unsigned char[size]), size_(size) {}

  unsigned char* Data() { return data_.get(); }
  ByteSpan Span() const { return ByteSpan{data_.get(), size_}; }
  operator ByteSpan() const { return Span(); }

 private:
  std::unique_ptr<unsigned char[]> data_;
  std::size_t size_ = 0;
};

}  // namespace tintora
