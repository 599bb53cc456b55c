/*
 * Checks TrayNotificationCode, which turns the mouse message carried in a tray notification's
 * lParam into a click code. A left release gives 1, a left double-click gives 2, and a right
 * release or a context menu gives 3. Every other message gives 0, as does a left release with high
 * bits set.
 */
#include "platform/shell/tray_notification.h"

#include <gtest/gtest.h>

#include <vector>

namespace tintora {
namespace {

TEST(TrayNotificationCode, MapsReleasesAndDoubleClicksOnly) {
  const struct {
    LPARAM mouse_message;
    int code;
  } cases[] = {
      {WM_LBUTTONUP, 1},           {WM_LBUTTONDBLCLK, 2}, {WM_RBUTTONUP, 3},
      {WM_CONTEXTMENU, 3},         {WM_MOUSEMOVE, 0},     {WM_LBUTTONDOWN, 0},
      {WM_RBUTTONDOWN, 0},         {WM_RBUTTONDBLCLK, 0}, {WM_MBUTTONUP, 0},
      {WM_MBUTTONDBLCLK, 0},       {WM_USER, 0},          {0, 0},
      {0x10000 | WM_LBUTTONUP, 0},  // not a mouse message as the shell reports it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mouse_message);
    EXPECT_EQ(TrayNotificationCode(c.mouse_message), c.code);
  }
}

// This is the order the shell test sees for two quick left clicks.
TEST(TrayNotificationCode, DoubleClickGivesOneTwoOne) {
  const LPARAM double_click[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
  std::vector<int> codes;
  for (LPARAM message : double_click) codes.push_back(TrayNotificationCode(message));
  EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 1}));
}

}  // namespace
}  // namespace tintora
