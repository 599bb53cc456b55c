// A modal message box with GBK texts.
#pragma once

#include <windows.h>

#include "core/text.h"

namespace tintora {

// The box is task-modal unless flags ask for MB_SYSTEMMODAL; without a
// caption it reads "信息：". Returns the button pressed: 0 OK (also for
// anything unexpected), 1 Cancel, 2 Abort, 3 Retry, 4 Ignore, 5 Yes, 6 No.
int ShowMessageBox(TextView text, int flags, const TextView* caption = nullptr,
                   HWND owner = nullptr);

}  // namespace tintora
