/*
 * Maps the tray icon's mouse message to a code; WM_RBUTTONUP and WM_CONTEXTMENU both count as a
 * right-button release.
 */
#include "platform/shell/tray_notification.h"

namespace tintora {

int TrayNotificationCode(LPARAM lparam) {
  switch (lparam) {
    case WM_LBUTTONUP:
      return kTrayLeftButtonUp;
    case WM_LBUTTONDBLCLK:
      return kTrayLeftDoubleClick;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
      return kTrayRightButtonUp;
    default:
      return kTrayNothing;
  }
}

}  // namespace tintora
