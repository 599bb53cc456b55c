/*
 * Tests RegisterHotkey and UnregisterHotkey. While any registration is counted, they replace the
 * main window's procedure with one that notifies the label with kLabelFeedbackMessage (wparam the
 * identifier, lparam 0) for a known identifier and then passes WM_HOTKEY on to the window.
 * Identifiers come from a counter that only rises, and a refused registration still uses one up.
 * HotkeyFixture counts its own calls so its destructor can balance them. PressHotkey posts a
 * WM_HOTKEY and drains the queue, so both procedures have run before a check. The helper process
 * is used to hold a key elsewhere and to see a fresh process's first identifier.
 */
#include "platform/desktop/hotkey.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/win/private_messages.h"
#include "tests/platform/desktop/helper_protocol.h"
#include "tests/platform/desktop/test_support.h"

namespace tintora {
namespace {

using test::TestWindow;

constexpr UINT kPlainMessage = WM_APP + 1;

// A window standing for the main window, and a label receiving the
// notifications; both record what reaches their own procedures.
class HotkeyFixture : public testing::Test {
 protected:
  HotkeyFixture()
      : window_([this](HWND, UINT message, WPARAM wparam, LPARAM) {
          return OnWindowMessage(message, wparam);
        }),
        label_([this](HWND, UINT message, WPARAM wparam, LPARAM lparam) {
          return OnLabelMessage(message, wparam, lparam);
        }) {}

  // Unregister(0) is enough here: 0 matches no registration, but the call still lowers the count
  // that decides when the procedure goes back.
  ~HotkeyFixture() override {
    // Balances every registration a test left, so the next test starts with
    // the window's own procedure.
    while (outstanding_ > 0) Unregister(0);
  }

  // The count rises even when Windows refuses and 0 comes back, because the service counts that
  // attempt too. Each Register needs one Unregister.
  int Register(int modifiers, int key_code) {
    ++outstanding_;
    return RegisterHotkey(window_.Get(), label_.Get(), modifiers, key_code);
  }
  void Unregister(int identifier) {
    --outstanding_;
    UnregisterHotkey(window_.Get(), identifier);
  }

  // Posts WM_HOTKEY as Windows would and lets it be delivered.
  void PressHotkey(int identifier, int key_code) {
    (void)PostMessageW(window_.Get(), WM_HOTKEY, static_cast<WPARAM>(identifier),
                       MAKELPARAM(0, key_code));
    // Draining before returning means the label's feedback and the window's record are already
    // filled when the test checks them.
    test::DrainPostedMessages(window_.Get());
  }

  // Compared with TestWindow::OwnProcedure to tell whether the service's replacement procedure is
  // installed.
  WNDPROC WindowProcedure() const {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window_.Get(), GWLP_WNDPROC));
  }

  std::optional<LRESULT> OnWindowMessage(UINT message, WPARAM wparam) {
    if (message == WM_HOTKEY) window_hotkeys_.push_back(wparam);
    if (message == kPlainMessage) ++window_plain_messages_;
    return std::nullopt;
  }

  std::optional<LRESULT> OnLabelMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != kLabelFeedbackMessage) return std::nullopt;
    feedback_.emplace_back(wparam, lparam);
    // The callback runs inside the notification itself, so a test can unregister and register
    // again from within it.
    if (on_feedback_) on_feedback_(static_cast<int>(wparam));
    return 0;
  }

  TestWindow window_;
  TestWindow label_;
  int outstanding_ = 0;
  std::vector<WPARAM> window_hotkeys_;
  int window_plain_messages_ = 0;
  std::vector<std::pair<WPARAM, LPARAM>> feedback_;
  std::function<void(int)> on_feedback_;
};

TEST_F(HotkeyFixture, IdentifiersRiseByOneAndAreIssuedEvenWhenRegistrationFails) {
  const int first = Register(0, VK_F7);
  // The failed second call takes first + 1, so F8 gets first + 2. After first is released, F7 gets
  // first + 3 and not first again.
  ASSERT_GE(first, 33001);
  EXPECT_EQ(Register(0, VK_F7), 0) << "the same combination twice is refused";
  EXPECT_EQ(Register(0, VK_F8), first + 2) << "the refused registration used up an identifier";
  Unregister(first);
  EXPECT_EQ(Register(0, VK_F7), first + 3) << "identifiers are never reused";
}

TEST(HotkeyIdentifierTest, TheFirstIdentifierOfAProcessIs33001) {
  // A separate process is needed because this process's counter has already been advanced by the
  // other tests.
  EXPECT_EQ(test::RunHelper(test::kFirstHotkeyId), 33001u);
}

TEST_F(HotkeyFixture, ModifiersMapToTheWindowsFlags) {
  struct Case {
    int modifiers;
    UINT flags;
  };
  // Bit 1 is Ctrl, 2 is Shift, 4 is Alt and 8 is Win, and combinations are their sums; for
  // example, 5 gives Ctrl with Alt.
  const Case cases[] = {
      {0, 0},
      {1, MOD_CONTROL},
      {2, MOD_SHIFT},
      {4, MOD_ALT},
      {3, MOD_CONTROL | MOD_SHIFT},
      {5, MOD_CONTROL | MOD_ALT},
      {6, MOD_SHIFT | MOD_ALT},
      {7, MOD_ALT | MOD_CONTROL | MOD_SHIFT},  // passed on unchanged
      {8, MOD_WIN},
  };
  constexpr int kProbeId = 0x7000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modifiers);
    const int identifier = Register(c.modifiers, VK_F6);
    ASSERT_NE(identifier, 0);
    // The combination the service registered is taken; the probe can only
    // take it if the service registered something else.
    const bool probe_taken = RegisterHotKey(nullptr, kProbeId, c.flags, VK_F6) != FALSE;
    if (probe_taken) (void)UnregisterHotKey(nullptr, kProbeId);
    EXPECT_FALSE(probe_taken) << "the service did not register flags " << c.flags;
    Unregister(identifier);
  }
}

TEST_F(HotkeyFixture, AHotkeyHeldByAnotherProcessIsRefused) {
  {
    test::HelperProcess holder(test::kHoldHotkey, std::to_string(VK_F3));
    ASSERT_TRUE(holder.WaitUntilReady()) << "the helper could not take F3";
    EXPECT_EQ(Register(0, VK_F3), 0);
    EXPECT_NE(WindowProcedure(), TestWindow::OwnProcedure())
        << "a refused registration still counts";
    // Even the 0 from the refused call must lower the count; only then is the window's own
    // procedure back.
    Unregister(0);  // as the program does with the 0 it got
    EXPECT_EQ(WindowProcedure(), TestWindow::OwnProcedure());
    EXPECT_EQ(holder.ReleaseAndWait(), test::kHelperDone);
  }
  const int identifier = Register(0, VK_F3);
  EXPECT_NE(identifier, 0) << "F3 is free once the other process let it go";
}

TEST_F(HotkeyFixture, APressReachesTheLabelAndThenTheWindow) {
  const int identifier = Register(0, VK_F7);
  ASSERT_NE(identifier, 0);
  PressHotkey(identifier, VK_F7);
  ASSERT_EQ(feedback_.size(), 1u);
  EXPECT_EQ(feedback_[0].first, static_cast<WPARAM>(identifier));
  EXPECT_EQ(feedback_[0].second, 0);
  EXPECT_EQ(window_hotkeys_, std::vector<WPARAM>{static_cast<WPARAM>(identifier)});
}

TEST_F(HotkeyFixture, UnknownIdentifiersNotifyNobodyButStillReachTheWindow) {
  const int identifier = Register(0, VK_F7);
  ASSERT_NE(identifier, 0);
  // 0 and -1 are never issued, and identifier + 1 or + 1000 have not been issued yet, so none of
  // them matches a live registration.
  const int unknown[] = {0, 1, 33000, identifier + 1, identifier + 1000, -1};
  for (int id : unknown) PressHotkey(id, VK_F7);
  EXPECT_TRUE(feedback_.empty());
  EXPECT_EQ(window_hotkeys_.size(), std::size(unknown)) << "every message goes on to the window";
}

TEST_F(HotkeyFixture, ALabelHandlerMayRegisterAnewInsideItsNotification) {
  int current = Register(0, VK_F7);
  ASSERT_NE(current, 0);
  std::vector<int> issued;
  on_feedback_ = [&](int identifier) {
    // The check against current is what makes the later stale press at first do nothing.
    if (identifier != current) return;
    Unregister(current);
    current = Register(0, VK_F7);
    issued.push_back(current);
  };
  const int first = current;
  PressHotkey(first, VK_F7);
  ASSERT_EQ(issued.size(), 1u);
  ASSERT_NE(issued[0], 0);
  EXPECT_GT(issued[0], first);

  PressHotkey(issued[0], VK_F7);
  ASSERT_EQ(issued.size(), 2u) << "the new identifier is delivered";
  EXPECT_GT(issued[1], issued[0]);
  ASSERT_EQ(feedback_.size(), 2u);
  EXPECT_EQ(feedback_[1].first, static_cast<WPARAM>(issued[0]));

  PressHotkey(first, VK_F7);  // a stale press: delivered, and ignored by the handler
  EXPECT_EQ(issued.size(), 2u);
  // The three presses are first, issued[0] and the stale first again.
  EXPECT_EQ(window_hotkeys_.size(), 3u) << "each press still reached the window";

  (void)SendMessageW(window_.Get(), kPlainMessage, 0, 0);
  EXPECT_EQ(window_plain_messages_, 1) << "the window still works";
  on_feedback_ = nullptr;
  Unregister(current);
  EXPECT_EQ(WindowProcedure(), TestWindow::OwnProcedure());
}

TEST_F(HotkeyFixture, TheWindowsOwnProcedureIsBackWhenTheCountReachesZero) {
  ASSERT_EQ(WindowProcedure(), TestWindow::OwnProcedure());
  const int f7 = Register(0, VK_F7);
  const int f8 = Register(0, VK_F8);
  ASSERT_NE(f7, 0);
  ASSERT_NE(f8, 0);
  EXPECT_NE(WindowProcedure(), TestWindow::OwnProcedure());
  Unregister(f7);
  EXPECT_NE(WindowProcedure(), TestWindow::OwnProcedure()) << "F8 is still registered";
  Unregister(f8);
  EXPECT_EQ(WindowProcedure(), TestWindow::OwnProcedure());

  // f8 is gone and the count is zero, so the press goes straight to the window's own procedure.
  PressHotkey(f8, VK_F8);
  EXPECT_TRUE(feedback_.empty()) << "no subclass is left to notify the label";
}

}  // namespace
}  // namespace tintora
