// The program's texts are GBK byte strings whatever the system's ANSI code
// page is; they are decoded from code page 936 explicitly and shown through
// the wide-character calls, so that they read right on any Windows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>

#include "core/text.h"

namespace tintora {

// A zero-terminated UTF-16 text, as the wide-character calls take and give
// it. Owned and move-only, like Text.
class WideText {
 public:
  WideText() = default;
  // `length` characters, all zero, and the terminator.
  explicit WideText(std::size_t length);

  // Never null: an empty text reads as L"".
  const wchar_t* CStr() const { return chars_ ? chars_.get() : L""; }
  wchar_t* Data() { return chars_.get(); }
  std::size_t Length() const { return length_; }
  // Cuts the text to its first `length` characters (no longer than it is).
  void Truncate(std::size_t length);

 private:
  std::unique_ptr<wchar_t[]> chars_;
  std::size_t length_ = 0;
};

WideText WideFromGbk(TextView text);
// The reverse, for texts read back from controls (edit boxes hold ASCII in
// practice; anything else round-trips through code page 936).
Text GbkFromWide(const wchar_t* text, std::size_t length);

// The window's text as it is now.
WideText WindowTextOf(HWND window);

}  // namespace tintora
