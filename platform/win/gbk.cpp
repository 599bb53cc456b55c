#include "platform/win/gbk.h"

#include <windows.h>

namespace tintora {

namespace {
constexpr UINT kGbkCodePage = 936;
}

std::wstring WideFromGbk(TextView text) {
  if (text.Length() == 0) return std::wstring();
  const int in_length = static_cast<int>(text.Length());
  const int out_length = MultiByteToWideChar(kGbkCodePage, 0, text.Data(), in_length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(out_length), L'\0');
  if (out_length > 0) {
    MultiByteToWideChar(kGbkCodePage, 0, text.Data(), in_length, &wide[0], out_length);
  }
  return wide;
}

Text GbkFromWide(const wchar_t* text, int length) {
  if (length <= 0) return Text();
  const int out_length =
      WideCharToMultiByte(kGbkCodePage, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (out_length <= 0) return Text();
  std::string narrow(static_cast<std::size_t>(out_length), '\0');
  WideCharToMultiByte(kGbkCodePage, 0, text, length, &narrow[0], out_length, nullptr, nullptr);
  return Text::Copy(TextView(narrow.data(), narrow.size()));
}

}  // namespace tintora
