/*
 * Converts between GBK bytes and UTF-16 through code page 936. Each conversion first measures the
 * output, then fills a buffer of exactly that size, and WindowTextOf reads a window's text the
 * same way. An empty input, or one the system cannot measure, gives an empty result rather than a
 * failure.
 */
#include "platform/win/gbk.h"

namespace tintora {

namespace {
constexpr UINT kGbkCodePage = 936;
}

// The value-initialising new[] zeroes every character, so the extra one at index length is already
// the terminator.
WideText::WideText(std::size_t length) : chars_(new wchar_t[length + 1]()), length_(length) {}

void WideText::Truncate(std::size_t length) {
  // Only ever shortens: a length at or past the end leaves the text and its terminator as they
  // are.
  if (length >= length_) return;
  chars_[length] = L'\0';
  length_ = length;
}

WideText WideFromGbk(TextView text) {
  if (text.Length() == 0) return WideText();
  const int in_length = static_cast<int>(text.Length());
  const int out_length = MultiByteToWideChar(kGbkCodePage, 0, text.Data(), in_length, nullptr, 0);
  if (out_length <= 0) return WideText();
  WideText wide(static_cast<std::size_t>(out_length));
  // The measured length was for these very bytes: the second call fills it.
  (void)MultiByteToWideChar(kGbkCodePage, 0, text.Data(), in_length, wide.Data(), out_length);
  return wide;
}

Text GbkFromWide(const wchar_t* text, std::size_t length) {
  if (length == 0) return Text();
  const int in_length = static_cast<int>(length);
  // With an explicit input length, the measured count covers the bytes alone, with no terminator.
  const int out_length =
      WideCharToMultiByte(kGbkCodePage, 0, text, in_length, nullptr, 0, nullptr, nullptr);
  if (out_length <= 0) return Text();
  const std::unique_ptr<char[]> narrow(new char[static_cast<std::size_t>(out_length)]);
  (void)WideCharToMultiByte(kGbkCodePage, 0, text, in_length, narrow.get(), out_length, nullptr,
                            nullptr);
  return Text::Copy(TextView(narrow.get(), static_cast<std::size_t>(out_length)));
}

WideText WindowTextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return WideText();
  WideText text(static_cast<std::size_t>(length));
  // The text may have become shorter in between; never longer than asked.
  const int copied = GetWindowTextW(window, text.Data(), length + 1);
  text.Truncate(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

}  // namespace tintora
