// The program's texts are GBK byte strings whatever the system's ANSI code
// page is; they are decoded from code page 936 explicitly and shown through
// the wide-character calls, so that they read right on any Windows.
#pragma once

#include <string>

#include "core/text.h"

namespace tintora {

std::wstring WideFromGbk(TextView text);
// The reverse, for texts read back from controls (edit boxes hold ASCII in
// practice; anything else round-trips through code page 936).
Text GbkFromWide(const wchar_t* text, int length);

}  // namespace tintora
