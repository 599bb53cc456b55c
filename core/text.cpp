#include "core/text.h"

#include <cstring>

namespace tintora {

namespace {

// Digits of the unsigned value, most significant first, into a text.
Text DigitsText(std::uint32_t value, std::uint32_t base, bool negative) {
  static const char kDigits[] = "0123456789ABCDEF";
  char scratch[12];  // 32 bits in decimal is 10 digits, plus a sign
  std::size_t pos = sizeof scratch;
  do {
    scratch[--pos] = kDigits[value % base];
    value /= base;
  } while (value != 0);
  if (negative) scratch[--pos] = '-';
  return Text::Copy(TextView(scratch + pos, sizeof scratch - pos));
}

}  // namespace

TextView::TextView(const char* zero_terminated)
    : bytes_(zero_terminated), length_(zero_terminated ? std::strlen(zero_terminated) : 0) {}

Text Text::Allocate(std::size_t length) {
  Text text;
  text.bytes_.reset(new char[length + 1]);
  text.bytes_[length] = '\0';
  text.length_ = length;
  return text;
}

Text Text::Copy(TextView bytes) { return ConcatText({bytes}); }

Text ToDecimalText(std::int32_t n) {
  const bool negative = n < 0;
  // Negate in unsigned arithmetic so that INT32_MIN has a magnitude too.
  const std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  return DigitsText(magnitude, 10, negative);
}

Text ToHexText(std::int32_t n) { return DigitsText(static_cast<std::uint32_t>(n), 16, false); }

std::int32_t MakeColorValue(std::int32_t r, std::int32_t g, std::int32_t b) {
  return (r & 0xFF) + (g & 0xFF) * 256 + (b & 0xFF) * 65536;
}

Text ConcatText(std::initializer_list<TextView> parts) {
  std::size_t total = 0;
  for (const TextView& part : parts) total += TextLength(part);
  Text joined = Text::Allocate(total);
  char* out = joined.bytes_.get();
  for (const TextView& part : parts) {
    std::memcpy(out, part.Data(), part.Length());
    out += part.Length();
  }
  return joined;
}

std::size_t TextLength(TextView text) { return text.Length(); }

int CompareText(TextView a, TextView b) {
  const std::size_t common = a.Length() < b.Length() ? a.Length() : b.Length();
  // memcmp compares bytes as unsigned char, so 0x80 and above sort after ASCII.
  const int order = common ? std::memcmp(a.Data(), b.Data(), common) : 0;
  if (order != 0) return order < 0 ? -1 : 1;
  if (a.Length() == b.Length()) return 0;
  return a.Length() < b.Length() ? -1 : 1;
}

}  // namespace tintora
