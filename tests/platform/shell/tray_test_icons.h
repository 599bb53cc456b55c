// Icons of one solid colour, so that the tray can be read back by pixel.
#pragma once

#include <windows.h>

#include "platform/win/gdi.h"

namespace tintora::shell_test {

Icon MakeSolidIcon(COLORREF colour);
// Whether the handle still names a live icon.
bool IconIsAlive(HICON icon);

}  // namespace tintora::shell_test
