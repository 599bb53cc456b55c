// Turning the shell's notification for a tray icon into the code that the
// window's TrayIconEvent carries.
#pragma once

#include <windows.h>

namespace tintora {

constexpr int kTrayNothing = 0;
constexpr int kTrayLeftButtonUp = 1;
constexpr int kTrayLeftDoubleClick = 2;
constexpr int kTrayRightButtonUp = 3;

// lparam is the mouse message the shell reports for the icon. Presses and
// pointer moves give kTrayNothing, so a double-click yields 1, 2, 1.
int TrayNotificationCode(LPARAM lparam);

}  // namespace tintora
