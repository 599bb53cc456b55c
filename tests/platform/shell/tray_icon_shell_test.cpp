// TrayIcon against the real shell: Wine's explorer shows notification-area
// icons in its "Wine System Tray" window when no desktop taskbar runs, one
// child window per icon. The icons are read back by pixel and clicked with
// synthetic mouse input.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/shell/tray_icon.h"
#include "platform/shell/tray_notification.h"
#include "tests/platform/pump_messages.h"
#include "tests/platform/screen_pixel.h"
#include "tests/platform/shell/shell_test_support.h"
#include "tests/platform/shell/tray_test_icons.h"

namespace tintora {
namespace {

using shell_test::IconIsAlive;
using shell_test::MakeSolidIcon;
using ::tintora::test::PumpMessagesUntil;
using ::tintora::test::ScreenPixel;

// Passes every call on to the shell and keeps its answers.
std::vector<BOOL> g_answers;

BOOL WINAPI ForwardToShell(DWORD message, PNOTIFYICONDATAA data) {
  const BOOL answer = Shell_NotifyIconA(message, data);
  g_answers.push_back(answer);
  return answer;
}

// The visible icon windows of the tray, left to right.
std::vector<HWND> TrayIconWindows() {
  std::vector<HWND> icons;
  const HWND tray = FindWindowW(nullptr, L"Wine System Tray");
  if (!tray || !IsWindowVisible(tray)) return icons;
  for (HWND child = GetWindow(tray, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child)) icons.push_back(child);
  }
  std::sort(icons.begin(), icons.end(), [](HWND a, HWND b) {
    RECT ra, rb;
    (void)GetWindowRect(a, &ra);
    (void)GetWindowRect(b, &rb);
    return ra.left < rb.left;
  });
  return icons;
}

POINT CentreOf(HWND window) {
  RECT rect{};
  (void)GetWindowRect(window, &rect);
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

class TrayIconShell : public ::testing::Test {
 protected:
  void SetUp() override {
    g_answers.clear();
    icons_before_ = TrayIconWindows().size();
  }
  void TearDown() override { tray_.Remove(window_.Get()); }

  bool IconCountBecomes(std::size_t count) {
    return PumpMessagesUntil([&] { return TrayIconWindows().size() == count; });
  }
  // Ours is the newest icon, shown rightmost.
  bool OurIconShows(COLORREF colour) {
    return PumpMessagesUntil([&] {
      const std::vector<HWND> icons = TrayIconWindows();
      if (icons.empty()) return false;
      const POINT centre = CentreOf(icons.back());
      return ScreenPixel(centre.x, centre.y) == colour;
    });
  }

  shell_test::RecordingWindow window_{false};  // hidden, as a main window closed to the tray
  TrayIcon tray_{&ForwardToShell, SystemMessageFilter()};
  std::size_t icons_before_ = 0;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST_F(TrayIconShell, AddChangeAndRemoveOneIcon) {
  Icon red = MakeSolidIcon(kRed);
  const HICON red_handle = red.Get();
  tray_.Set(window_.Get(), std::move(red), "Tintora");
  ASSERT_TRUE(IconCountBecomes(icons_before_ + 1));
  EXPECT_TRUE(OurIconShows(kRed));

  Icon blue = MakeSolidIcon(kBlue);
  const HICON blue_handle = blue.Get();
  tray_.Set(window_.Get(), std::move(blue), "Tintora");
  EXPECT_TRUE(OurIconShows(kBlue));
  EXPECT_EQ(TrayIconWindows().size(), icons_before_ + 1);  // changed in place, not a second icon
  EXPECT_FALSE(IconIsAlive(red_handle));

  tray_.Remove(window_.Get());
  EXPECT_TRUE(IconCountBecomes(icons_before_));
  EXPECT_FALSE(IconIsAlive(blue_handle));
  EXPECT_EQ(g_answers, (std::vector<BOOL>{TRUE, TRUE, TRUE}));  // add, modify, delete
}

TEST_F(TrayIconShell, ClicksOnTheIconReachTheWindowAsCodes) {
  tray_.Set(window_.Get(), MakeSolidIcon(kRed), "Tintora");
  ASSERT_TRUE(IconCountBecomes(icons_before_ + 1));
  const POINT icon = CentreOf(TrayIconWindows().back());
  const auto codes = [&] {
    std::vector<int> seen;
    for (LPARAM notification : window_.TrayNotifications()) {
      if (const int code = TrayNotificationCode(notification)) seen.push_back(code);
    }
    return seen;
  };
  const auto notified = [&](LPARAM mouse_message) {
    const std::vector<LPARAM>& all = window_.TrayNotifications();
    return std::count(all.begin(), all.end(), mouse_message);
  };

  // Two quick clicks on one spot: press, release, double-click, release.
  shell_test::ClickAt(icon.x, icon.y, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  shell_test::ClickAt(icon.x, icon.y, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpMessagesUntil([&] { return notified(WM_LBUTTONUP) == 2; }));
  EXPECT_GE(notified(WM_MOUSEMOVE), 1);  // moving onto the icon was reported, and gives no code
  EXPECT_EQ(notified(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(codes(), (std::vector<int>{1, 2, 1}));

  shell_test::ClickAt(icon.x, icon.y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(PumpMessagesUntil([&] { return notified(WM_RBUTTONUP) == 1; }));
  EXPECT_EQ(codes(), (std::vector<int>{1, 2, 1, 3}));
}

TEST_F(TrayIconShell, IconComesBackAfterTheShellForgotIt) {
  tray_.Set(window_.Get(), MakeSolidIcon(kBlue), "Tintora");
  ASSERT_TRUE(IconCountBecomes(icons_before_ + 1));

  // A restarted shell knows no icons; take ours away behind the tray's back.
  NOTIFYICONDATAA forget{};
  forget.cbSize = NOTIFYICONDATAA_V1_SIZE;
  forget.hWnd = window_.Get();
  forget.uID = kTrayIconId;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &forget));
  ASSERT_TRUE(IconCountBecomes(icons_before_));

  tray_.OnTaskbarCreated(window_.Get());
  EXPECT_TRUE(IconCountBecomes(icons_before_ + 1));
  EXPECT_TRUE(OurIconShows(kBlue));
  EXPECT_EQ(g_answers, (std::vector<BOOL>{TRUE, TRUE}));  // add, add again
}

}  // namespace
}  // namespace tintora
