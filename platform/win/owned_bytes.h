// Owned bytes, for an image file put together at run time.
#pragma once

#include <cstddef>

#include "core/byte_span.h"

namespace tintora {

// Lends its bytes as a ByteSpan for as long as it lives. They sit in pages of
// their own that go back to the system when it dies: under Wine the heap
// keeps a freed block's pages committed for the life of the process, and the
// icon file put together once at start-up is 50 KB the program never needs
// again.
class OwnedBytes {
 public:
  OwnedBytes() = default;
  // Ends the program if the system has no pages to give, as running out of
  // heap does.
  explicit OwnedBytes(std::size_t size);
  ~OwnedBytes();
  OwnedBytes(OwnedBytes&& other) noexcept;
  OwnedBytes& operator=(OwnedBytes&& other) noexcept;
  OwnedBytes(const OwnedBytes&) = delete;
  OwnedBytes& operator=(const OwnedBytes&) = delete;

  unsigned char* Data() { return data_; }
  ByteSpan Span() const { return ByteSpan{data_, size_}; }
  operator ByteSpan() const { return Span(); }

 private:
  void Release();

  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace tintora
