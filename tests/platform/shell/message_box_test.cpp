// ShowMessageBox with the real box: a second thread finds it ("#32770"),
// reads it back as Unicode and presses a button. The expected texts are
// written as Unicode escapes, so these tests prove the GBK decoding, and
// they run under a Chinese and a Western ANSI code page (see CMakeLists).
#include "platform/shell/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/shell/shell_test_support.h"

namespace tintora {
namespace {

using shell_test::ClassOf;
using shell_test::TextOf;

struct ShownBox {
  bool found = false;
  std::wstring caption;
  std::wstring text;
  HICON icon = nullptr;
  std::vector<int> buttons;  // ids of the visible buttons
  HWND owner = nullptr;
  bool topmost = false;
  bool probe_enabled = true;
};

struct BoxSearch {
  HWND found;
};

BOOL CALLBACK MatchBox(HWND window, LPARAM lparam) {
  if (IsWindowVisible(window) && ClassOf(window) == L"#32770") {
    reinterpret_cast<BoxSearch*>(lparam)->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK ReadBoxChild(HWND child, LPARAM lparam) {
  auto* shown = reinterpret_cast<ShownBox*>(lparam);
  if (!IsWindowVisible(child)) return TRUE;
  const std::wstring kind = ClassOf(child);
  if (kind == L"Button") {
    shown->buttons.push_back(GetDlgCtrlID(child));
  } else if (kind == L"Static") {
    if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      shown->icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    } else if (shown->text.empty()) {
      shown->text = TextOf(child);
    }
  }
  return TRUE;
}

// Shows the box on this thread while another finds it, reads it and then
// answers it with `answer`(box). `probe` is a window whose enabled state is
// read while the box is up.
int ShowWhile(const std::function<int()>& show, ShownBox& shown,
              const std::function<void(HWND)>& answer, HWND probe = nullptr) {
  const DWORD box_thread = GetCurrentThreadId();
  std::thread watcher([&] {
    BoxSearch search{nullptr};
    shown.found = shell_test::WaitUntil([&] {
      (void)EnumThreadWindows(box_thread, &MatchBox, reinterpret_cast<LPARAM>(&search));
      return search.found != nullptr;
    });
    if (!shown.found) return;
    const HWND box = search.found;
    shown.caption = TextOf(box);
    (void)EnumChildWindows(box, &ReadBoxChild, reinterpret_cast<LPARAM>(&shown));
    shown.owner = GetWindow(box, GW_OWNER);
    shown.topmost = (GetWindowLongPtrW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (probe) shown.probe_enabled = IsWindowEnabled(probe) != FALSE;
    answer(box);
  });
  const int result = show();
  watcher.join();
  return result;
}

// What a click on the button tells the box. (BM_CLICK would do the same
// but stalls for seconds under Wine while it moves the focus.)
void PressButton(HWND box, int id) {
  const HWND button = GetDlgItem(box, id);
  ASSERT_NE(button, nullptr) << "no button " << id;
  (void)SendMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

const wchar_t kDefaultCaption[] = L"\u4fe1\u606f\uff1a";  // 信息：

TEST(ShowMessageBoxTest, RunsUnderTheCodePageItWasMeantFor) {
  // Guards the locale set for this run: a Western code page is where
  // decoding as GBK matters.
  const char* expected = std::getenv("TINTORA_EXPECT_ACP");
  if (!expected) GTEST_SKIP() << "run outside CTest: no code page asked for";
  EXPECT_EQ(GetACP(), static_cast<UINT>(std::strtoul(expected, nullptr, 10)));
}

TEST(ShowMessageBoxTest, InformationBoxWithDefaultCaptionIsTaskModalAndAnswersOk) {
  shell_test::RecordingWindow probe(false);
  ShownBox shown;
  const int result =
      ShowWhile([] { return ShowMessageBox("Tintora 已在运行", MB_ICONINFORMATION); }, shown,
                [](HWND box) { PressButton(box, IDOK); }, probe.Get());
  ASSERT_TRUE(shown.found);
  EXPECT_EQ(shown.caption, kDefaultCaption);
  EXPECT_EQ(shown.text, L"Tintora \u5df2\u5728\u8fd0\u884c");
  EXPECT_EQ(shown.icon, LoadIconW(nullptr, MAKEINTRESOURCEW(32516)));  // IDI_INFORMATION
  EXPECT_EQ(shown.buttons, (std::vector<int>{IDOK}));
  EXPECT_EQ(shown.owner, nullptr);
  EXPECT_FALSE(shown.probe_enabled);  // task-modal: the thread's windows are disabled
  EXPECT_FALSE(shown.topmost);
  EXPECT_TRUE(IsWindowEnabled(probe.Get()));
  EXPECT_EQ(result, 0);
}

TEST(ShowMessageBoxTest, ClosingTheBoxAnswersOkOnlyWhereThereIsNoCancel) {
  const struct {
    int flags;
    int number;
  } cases[] = {{MB_ICONINFORMATION, 0}, {MB_OKCANCEL, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    ShownBox shown;
    const int result = ShowWhile([&] { return ShowMessageBox("Tintora", c.flags); }, shown,
                                 [](HWND box) { (void)PostMessageW(box, WM_CLOSE, 0, 0); });
    ASSERT_TRUE(shown.found);
    EXPECT_EQ(result, c.number);
  }
}

TEST(ShowMessageBoxTest, GivenCaptionAndOwner) {
  shell_test::RecordingWindow owner(false);
  const TextView caption("取色");
  ShownBox shown;
  const int result = ShowWhile([&] { return ShowMessageBox("-", MB_OK, &caption, owner.Get()); },
                               shown, [](HWND box) { PressButton(box, IDOK); }, owner.Get());
  ASSERT_TRUE(shown.found);
  EXPECT_EQ(shown.caption, L"\u53d6\u8272");
  EXPECT_EQ(shown.text, L"-");
  EXPECT_EQ(shown.icon, nullptr);
  EXPECT_EQ(shown.owner, owner.Get());
  EXPECT_FALSE(shown.probe_enabled);
  EXPECT_EQ(result, 0);
}

TEST(ShowMessageBoxTest, SystemModalIsNotMadeTaskModal) {
  shell_test::RecordingWindow probe(false);
  ShownBox shown;
  const int result = ShowWhile([] { return ShowMessageBox("Tintora", MB_SYSTEMMODAL); }, shown,
                               [](HWND box) { PressButton(box, IDOK); }, probe.Get());
  ASSERT_TRUE(shown.found);
  EXPECT_TRUE(shown.topmost);
  EXPECT_TRUE(shown.probe_enabled);
  EXPECT_EQ(result, 0);
}

TEST(ShowMessageBoxTest, EachButtonMapsToItsNumber) {
  const struct {
    int flags;
    int button;
    int number;
  } cases[] = {
      {MB_OKCANCEL, IDOK, 0},
      {MB_OKCANCEL, IDCANCEL, 1},
      {MB_ABORTRETRYIGNORE, IDABORT, 2},
      {MB_ABORTRETRYIGNORE, IDRETRY, 3},
      {MB_ABORTRETRYIGNORE, IDIGNORE, 4},
      {MB_YESNOCANCEL, IDYES, 5},
      {MB_YESNOCANCEL, IDNO, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " button " << c.button);
    ShownBox shown;
    const int result = ShowWhile([&] { return ShowMessageBox("?", c.flags); }, shown,
                                 [&](HWND box) { PressButton(box, c.button); });
    ASSERT_TRUE(shown.found);
    EXPECT_EQ(result, c.number);
  }
}

}  // namespace
}  // namespace tintora
