// PopupMenuAtCursor with a real window and the real menu: a second thread
// finds the open menu ("#32768"), reads it back and then works it with
// synthetic keyboard and mouse input, as a user would.
#include "platform/shell/popup_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/shell/shell_test_support.h"

namespace tintora {
namespace {

using shell_test::FindVisibleWindowOfClass;
using shell_test::PressKey;
using shell_test::WaitUntil;

struct ShownItem {
  std::wstring caption;
  UINT id;
  UINT state;  // GetMenuState flags
};

struct ShownMenu {
  bool found = false;
  bool closed_by_input = false;
  RECT rect{};
  std::vector<ShownItem> items;
};

// Runs the menu on this thread while another finds it, records it into
// `shown` and then closes it with `close`.
void PopUpWhile(HWND window, const std::vector<PopupMenuItem>& items, ShownMenu& shown,
                const std::function<void()>& close) {
  std::thread watcher([&] {
    HWND menu_window = nullptr;
    shown.found = WaitUntil([&] { return (menu_window = FindVisibleWindowOfClass(L"#32768")); });
    if (!shown.found) return;
    (void)GetWindowRect(menu_window, &shown.rect);
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menu_window, MN_GETHMENU, 0, 0));
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      const UINT position = static_cast<UINT>(i);
      wchar_t caption[128] = {};
      (void)GetMenuStringW(menu, position, caption, 128, MF_BYPOSITION);
      shown.items.push_back(
          {caption, GetMenuItemID(menu, i), GetMenuState(menu, position, MF_BYPOSITION)});
    }
    close();
    shown.closed_by_input = WaitUntil([&] { return !IsWindowVisible(menu_window); });
    // A menu the input failed to close would hold the test for ever.
    if (!shown.closed_by_input) (void)PostMessageW(window, WM_CANCELMODE, 0, 0);
  });
  PopupMenuAtCursor(window, items.data(), items.size());
  watcher.join();
}

const std::vector<PopupMenuItem>& TrayLikeItems() {
  static const std::vector<PopupMenuItem> items = {
      {"屏幕取色", 20000, false, false}, {"主界面", 20001, true, false},
      {"-", 20002, false, false},        {"更新 提取码:[k7mw]", 20003, false, true},
      {"退出", 20004, false, false},
  };
  return items;
}

class PopupMenu : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { (void)SetCursorPos(600, 400); }

  // Dispatches what the menu left behind; true when a WM_NULL for the window
  // was among it.
  bool DrainFindingNull() {
    bool null_posted = false;
    for (const MSG& message : shell_test::DrainQueue(window_.Get())) {
      if (message.message == WM_NULL) null_posted = true;
    }
    return null_posted;
  }

  // Owner shown (a click on the taskbar icon with the window open) or
  // hidden (the main window closed to the tray).
  shell_test::RecordingWindow window_{GetParam(), 40, 40};
};

TEST_P(PopupMenu, ShowsTheItemsAtThePointerAndChoosesOneByKeyboard) {
  ShownMenu shown;
  PopUpWhile(window_.Get(), TrayLikeItems(), shown, [] {
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
  });
  ASSERT_TRUE(shown.found);
  EXPECT_TRUE(shown.closed_by_input);

  // Its top right corner lies 5 pixels left of and above the pointer.
  EXPECT_EQ(shown.rect.right, 595);
  EXPECT_EQ(shown.rect.top, 395);

  ASSERT_EQ(shown.items.size(), 5u);
  const struct {
    const wchar_t* caption;
    UINT id;
    bool separator, checked, grayed;
  } expected[] = {
      {L"\u5c4f\u5e55\u53d6\u8272", 20000, false, false, false},
      {L"\u4e3b\u754c\u9762", 20001, false, true, false},
      {L"", 0, true, false, false},
      {L"\u66f4\u65b0 \u63d0\u53d6\u7801:[k7mw]", 20003, false, false, true},
      {L"\u9000\u51fa", 20004, false, false, false},
  };
  for (std::size_t i = 0; i < shown.items.size(); ++i) {
    SCOPED_TRACE(i);
    const ShownItem& item = shown.items[i];
    EXPECT_EQ(item.caption, expected[i].caption);
    EXPECT_EQ((item.state & MF_SEPARATOR) != 0, expected[i].separator);
    if (expected[i].separator) continue;
    EXPECT_EQ(item.id, expected[i].id);
    EXPECT_EQ((item.state & MF_CHECKED) != 0, expected[i].checked);
    EXPECT_EQ((item.state & MF_GRAYED) != 0, expected[i].grayed);
  }

  // The choice comes from the queue once the menu is gone, exactly once.
  EXPECT_TRUE(window_.Commands().empty());
  EXPECT_TRUE(DrainFindingNull());
  EXPECT_EQ(window_.Commands(), (std::vector<UINT>{20001}));
}

TEST_P(PopupMenu, EscapeClosesItWithoutACommand) {
  ShownMenu shown;
  PopUpWhile(window_.Get(), TrayLikeItems(), shown, [] {
    PressKey(VK_DOWN);
    PressKey(VK_ESCAPE);
  });
  ASSERT_TRUE(shown.found);
  EXPECT_TRUE(shown.closed_by_input);
  EXPECT_TRUE(DrainFindingNull());
  EXPECT_TRUE(window_.Commands().empty());
}

TEST_P(PopupMenu, ClickElsewhereClosesItWithoutACommand) {
  ShownMenu shown;
  PopUpWhile(window_.Get(), TrayLikeItems(), shown,
             [] { shell_test::ClickAt(900, 700, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); });
  ASSERT_TRUE(shown.found);
  EXPECT_TRUE(shown.closed_by_input);
  EXPECT_TRUE(DrainFindingNull());
  EXPECT_TRUE(window_.Commands().empty());
}

TEST_P(PopupMenu, ClickOnAnItemChoosesIt) {
  ShownMenu shown;
  PopUpWhile(window_.Get(), TrayLikeItems(), shown, [&] {
    // The last item sits at the bottom of the menu.
    const RECT& r = shown.rect;
    shell_test::ClickAt((r.left + r.right) / 2, r.bottom - 8, MOUSEEVENTF_LEFTDOWN,
                        MOUSEEVENTF_LEFTUP);
  });
  ASSERT_TRUE(shown.found);
  EXPECT_TRUE(shown.closed_by_input);
  EXPECT_TRUE(DrainFindingNull());
  EXPECT_EQ(window_.Commands(), (std::vector<UINT>{20004}));
}

INSTANTIATE_TEST_SUITE_P(Owner, PopupMenu, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& owner_shown) {
                           return owner_shown.param ? "Shown" : "Hidden";
                         });

}  // namespace
}  // namespace tintora
