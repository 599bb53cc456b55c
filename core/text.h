// Texts: owned byte strings in the ANSI code page (the program's literals are
// GBK). An absent text and an empty text mean the same thing everywhere, and
// every operation that yields a text yields a new one owned by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace tintora {

class TextView;

// An owned text. Default-constructed it is absent; it is move-only so that a
// text always has exactly one owner, and it is released with its owner.
class Text {
 public:
  Text() = default;
  Text(Text&&) noexcept = default;
  Text& operator=(Text&&) noexcept = default;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  // A new text holding a copy of the bytes (one allocation, zero-terminated).
  static Text Copy(TextView bytes);

  bool IsAbsent() const { return bytes_ == nullptr; }
  std::size_t Length() const { return length_; }
  // Never null: an absent text reads as "".
  const char* CStr() const { return bytes_ ? bytes_.get() : ""; }

 private:
  friend Text ConcatText(std::initializer_list<TextView> parts);
  // Allocates exactly length + 1 bytes, zero-terminated, contents unset.
  static Text Allocate(std::size_t length);

  std::unique_ptr<char[]> bytes_;
  std::size_t length_ = 0;
};

// A borrowed, read-only text: a literal, a Text, or a byte range. A null
// pointer is the absent text and measures 0.
class TextView {
 public:
  TextView() = default;
  TextView(const char* zero_terminated);  // NOLINT: literals convert freely
  TextView(const char* bytes, std::size_t length) : bytes_(bytes), length_(length) {}
  TextView(const Text& text)  // NOLINT: owned texts lend themselves freely
      : bytes_(text.IsAbsent() ? nullptr : text.CStr()), length_(text.Length()) {}

  bool IsAbsent() const { return bytes_ == nullptr; }
  const char* Data() const { return bytes_ ? bytes_ : ""; }
  std::size_t Length() const { return length_; }

 private:
  const char* bytes_ = nullptr;
  std::size_t length_ = 0;
};

// n in decimal ("%d").
Text ToDecimalText(std::int32_t n);
// The 32-bit pattern of n in uppercase hexadecimal, no prefix, no leading
// zeros ("%X").
Text ToHexText(std::int32_t n);
// Each component cut to its low 8 bits, packed as a Windows colour value.
std::int32_t MakeColorValue(std::int32_t r, std::int32_t g, std::int32_t b);
// The parts joined in order into one new text, made with one allocation sized
// from the measured parts; absent parts count as empty.
Text ConcatText(std::initializer_list<TextView> parts);
std::size_t TextLength(TextView text);
// Bytewise unsigned comparison, a proper prefix first: -1, 0 or 1.
int CompareText(TextView a, TextView b);

}  // namespace tintora
