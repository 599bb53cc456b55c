#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/window_state.h"
#include "platform/win/private_messages.h"
#include "tests/platform/forms/forms_test_support.h"
#include "tests/platform/screen_pixel.h"

namespace tintora::forms::testing {
namespace {

using Clock = std::chrono::steady_clock;

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Events().clear();
    g_close_answer = -1;
    ASSERT_TRUE(LoadWindow(TestForm));
    hwnd_ = GetWindowHandle(TestForm);
  }
  void TearDown() override {
    EnsureUnloaded(OtherForm);
    EnsureUnloaded(TestForm);
  }
  std::wstring TextOf(HWND hwnd) {
    wchar_t buffer[256] = {};
    GetWindowTextW(hwnd, buffer, 256);
    return buffer;
  }
  HWND hwnd_ = nullptr;
};

TEST_F(FormsTest, LoadRaisesCreatedOnceThenShowsTheWindowCentred) {
  EXPECT_EQ(CountEvents(EventKind::WindowCreated), 1);
  EXPECT_TRUE(IsWindowVisible(hwnd_));
  RECT rect;
  GetWindowRect(hwnd_, &rect);
  EXPECT_EQ(rect.right - rect.left, 320);
  EXPECT_EQ(rect.bottom - rect.top, 200);
  EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - 320) / 2);
  EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - 200) / 2);
  // Events stay suppressed during creation: the combo box filling, the
  // controls' creation and their first messages raise nothing.
  EXPECT_EQ(Events().size(), 1u);
}

TEST_F(FormsTest, ControlsStackInTheFormsOrderFirstOnTop) {
  std::vector<HWND> stacked;
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    stacked.push_back(child);
  }
  std::vector<HWND> expected;
  for (const char* name :
       {"edit", "box", "button", "check", "combo", "empty_combo", "label", "timer", "fast"}) {
    expected.push_back(GetWindowHandle(TestForm, name));
  }
  EXPECT_EQ(stacked, expected);
  // A control listed before its container is made after it, inside it.
  EXPECT_EQ(GetWindow(GetWindowHandle(TestForm, "box"), GW_CHILD),
            GetWindowHandle(TestForm, "caption"));
}

TEST_F(FormsTest, TextsAreDecodedFromGbkWhateverTheCodePage) {
  // The form's texts are GBK bytes; the controls hold the right characters
  // even when the system's ANSI code page is not 936 (this test runs under a
  // Western locale).
  EXPECT_EQ(TextOf(GetWindowHandle(TestForm, "caption")), L"\u70ed\u952e[No]");
  EXPECT_EQ(TextOf(GetWindowHandle(TestForm, "button")), L"F3 \u5f00\u59cb");
  const Text caption = GetProperty(TestForm, "button", Caption);
  EXPECT_STREQ(caption.CStr(), "F3 开始");
  SetProperty(TestForm, "edit", Content, "绿色");
  EXPECT_EQ(TextOf(GetWindowHandle(TestForm, "edit")), L"\u7eff\u8272");
  EXPECT_STREQ(GetProperty(TestForm, "edit", Content).CStr(), "绿色");
}

TEST_F(FormsTest, ReadsOfEmptyControlsAndTheSortedList) {
  EXPECT_TRUE(GetProperty(TestForm, "edit", Content).IsAbsent());
  EXPECT_EQ(GetProperty(TestForm, "empty_combo", CurrentSelection), -1);
  // The stored index 7 lies above the last item: the last one is selected,
  // counted in the sorted order a, b, c.
  EXPECT_EQ(GetProperty(TestForm, "combo", CurrentSelection), 2);
  wchar_t item[16] = {};
  SendMessageW(GetWindowHandle(TestForm, "combo"), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
  EXPECT_STREQ(item, L"a");
  SetProperty(TestForm, "edit", Content, "#5FF0");
  EXPECT_STREQ(GetProperty(TestForm, "edit", Content).CStr(), "#5FF0");
}

TEST_F(FormsTest, CheckedShowsTheNewStateInsideTheClick) {
  HWND check = GetWindowHandle(TestForm, "check");
  EXPECT_FALSE(GetProperty(TestForm, "check", Checked));
  SendMessageW(check, BM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([] { return CountEvents(EventKind::Click, "check") == 1; }));
  EXPECT_TRUE(GetProperty(TestForm, "check", Checked));
  SendMessageW(GetWindowHandle(TestForm, "button"), BM_CLICK, 0, 0);
  EXPECT_TRUE(PumpUntil([] { return CountEvents(EventKind::Click, "button") == 1; }));
}

TEST_F(FormsTest, CloseRequestRefusesOnlyOnFalse) {
  struct Case {
    int answer;
    bool stays;
  };
  for (const Case& c : {Case{0, true}, Case{1, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.answer);
    if (!IsWindowCreated(TestForm)) {
      ASSERT_TRUE(LoadWindow(TestForm));
      hwnd_ = GetWindowHandle(TestForm);
    }
    g_close_answer = c.answer;
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    PumpFor(50);
    EXPECT_EQ(IsWindowCreated(TestForm), c.stays);
  }
}

TEST_F(FormsTest, SessionEndIsNeverRefused) {
  g_close_answer = 0;
  EXPECT_EQ(SendMessageW(hwnd_, WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_TRUE(IsWindowVisible(hwnd_));
  EXPECT_EQ(CountEvents(EventKind::CloseRequest), 0);
}

TEST_F(FormsTest, LoadOfALoadedFormCreatesNothing) {
  EXPECT_TRUE(LoadWindow(TestForm));
  EXPECT_EQ(GetWindowHandle(TestForm), hwnd_);
  EXPECT_EQ(CountEvents(EventKind::WindowCreated), 1);
}

TEST_F(FormsTest, UnloadIsDeferredAndALoadInBetweenMakesAFreshWindow) {
  UnloadWindow(TestForm);
  EXPECT_TRUE(IsWindowCreated(TestForm)) << "destroyed only when 0x8065 is dispatched";
  EXPECT_TRUE(LoadWindow(TestForm));
  EXPECT_FALSE(IsWindow(hwnd_)) << "the old window goes inside LoadWindow";
  EXPECT_NE(GetWindowHandle(TestForm), hwnd_);
  EXPECT_EQ(CountEvents(EventKind::WindowCreated), 2);
  PumpFor(50);  // the stale unload message must not destroy the new window
  EXPECT_TRUE(IsWindowCreated(TestForm));

  UnloadWindow(TestForm);
  EXPECT_TRUE(PumpUntil([] { return !IsWindowCreated(TestForm); }));
}

TEST_F(FormsTest, LoadWithAnOwnerThatIsNotLoadedFails) {
  EXPECT_FALSE(LoadWindow(OtherForm, &OtherForm));
  EXPECT_FALSE(IsWindowCreated(OtherForm));
  EXPECT_EQ(CountEvents(EventKind::WindowCreated), 1);

  ASSERT_TRUE(LoadWindow(OtherForm, &TestForm));
  HWND owned = GetWindowHandle(OtherForm);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), hwnd_);
  EXPECT_TRUE(GetWindowLongPtrW(owned, GWL_STYLE) & WS_POPUP);
}

TEST_F(FormsTest, TimerPeriodRules) {
  // 0 on a stopped timer does nothing; a period starts ticks one period on.
  SetProperty(TestForm, "timer", TimerPeriod, 0);
  PumpFor(150);
  EXPECT_EQ(CountEvents(EventKind::TimerTick), 0);

  SetProperty(TestForm, "timer", TimerPeriod, 30);
  EXPECT_TRUE(PumpUntil([] { return CountEvents(EventKind::TimerTick) >= 3; }));
  // A negative period stops a running timer.
  SetProperty(TestForm, "timer", TimerPeriod, -5);
  PumpFor(20);
  const int ticks = CountEvents(EventKind::TimerTick);
  PumpFor(200);
  EXPECT_EQ(CountEvents(EventKind::TimerTick), ticks);
}

TEST_F(FormsTest, WritingTheSamePeriodKeepsTheSchedule) {
  constexpr int kPeriod = 2000;
  const auto start = Clock::now();
  SetProperty(TestForm, "timer", TimerPeriod, kPeriod);
  PumpFor(kPeriod / 2);
  SetProperty(TestForm, "timer", TimerPeriod, kPeriod);  // must not restart it
  ASSERT_TRUE(PumpUntil([] { return CountEvents(EventKind::TimerTick) >= 1; }, 3 * kPeriod));
  const auto first_tick =
      std::chrono::duration_cast<std::chrono::milliseconds>(Events().back().at - start).count();
  // A restart would have put the tick at 1.5 periods.
  EXPECT_LT(first_tick, kPeriod * 135 / 100);
  SetProperty(TestForm, "timer", TimerPeriod, 0);
}

TEST_F(FormsTest, TimersStartedApartTickTogetherWherePeriodsMeet) {
  // The program wakes once for ticks that fall together: a timer started
  // later brings the running ones into its phase.
  SetProperty(TestForm, "timer", TimerPeriod, 100);
  // Half a period of the fast one later, to the microsecond: a spin, since
  // a wait for messages can oversleep by a whole period.
  const auto apart = Clock::now() + std::chrono::milliseconds(5);
  while (Clock::now() < apart) {
  }
  SetProperty(TestForm, "fast", TimerPeriod, 10);
  ASSERT_TRUE(PumpUntil([] { return CountEvents(EventKind::TimerTick, "timer") >= 3; }, 3000));
  SetProperty(TestForm, "timer", TimerPeriod, 0);
  SetProperty(TestForm, "fast", TimerPeriod, 0);
  // How far each slow tick is from the nearest fast one; in one phase they
  // come together, one after the other. The closest of three is judged, so
  // that a busy machine pausing the program between two ticks cannot fail it.
  std::vector<Clock::time_point> fast;
  for (const Recorded& r : Events()) {
    if (r.kind == EventKind::TimerTick && r.control == "fast") fast.push_back(r.at);
  }
  Clock::duration closest = std::chrono::seconds(1);
  for (const Recorded& r : Events()) {
    if (r.kind != EventKind::TimerTick || r.control != "timer") continue;
    for (const Clock::time_point at : fast)
      closest = std::min(closest, std::chrono::abs(r.at - at));
  }
  // Out of phase they would be 5 ms apart; in phase they come within tens of
  // microseconds.
  EXPECT_LE(std::chrono::duration_cast<std::chrono::microseconds>(closest).count(), 1000)
      << "microseconds between the slow timer's ticks and the fast one's";
}

TEST_F(FormsTest, FeedbackMessageBecomesTheEventAndItsResult) {
  HWND label = GetWindowHandle(TestForm, "label");
  EXPECT_EQ(SendMessageW(label, kLabelFeedbackMessage, 42, 7), 4242);
  EXPECT_EQ(SendMessageW(label, kLabelFeedbackMessage, 33001, 0), 0) << "no value returned: 0";
  ASSERT_EQ(CountEvents(EventKind::FeedbackEvent), 2);
  EXPECT_EQ(Events()[1].args[0], 42);
  EXPECT_EQ(Events()[1].args[1], 7);
}

TEST_F(FormsTest, MenuCommandsRaiseTheItemAtThatPosition) {
  // Positions among the window's menu items: Menu 0, first 1, second 2.
  SendMessageW(hwnd_, WM_COMMAND, 20002, 0);
  SendMessageW(hwnd_, WM_COMMAND, 20001, 0);  // bound to nothing
  SendMessageW(hwnd_, WM_COMMAND, 20009, 0);  // beyond the list
  EXPECT_EQ(CountEvents(EventKind::MenuItemChosen), 1);
  EXPECT_EQ(CountEvents(EventKind::MenuItemChosen, "second"), 1);
}

TEST_F(FormsTest, TrayNotificationsMapToCodes) {
  for (LPARAM mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_MOUSEMOVE,
                       WM_RBUTTONDOWN, WM_RBUTTONUP}) {
    SendMessageW(hwnd_, kTrayNotifyMessage, 100, mouse);
  }
  ASSERT_EQ(CountEvents(EventKind::TrayIconEvent), 4);
  EXPECT_EQ(Events()[1].args[0], 1);
  EXPECT_EQ(Events()[2].args[0], 2);
  EXPECT_EQ(Events()[3].args[0], 1);
  EXPECT_EQ(Events()[4].args[0], 3);
}

TEST_F(FormsTest, VisibleKeepsAMinimisedWindowMinimised) {
  ShowWindow(hwnd_, SW_MINIMIZE);
  EXPECT_TRUE(GetProperty(TestForm, Visible)) << "a minimised window counts as shown";
  SetProperty(TestForm, Visible, false);
  EXPECT_FALSE(GetProperty(TestForm, Visible));
  SetProperty(TestForm, Visible, true);
  EXPECT_TRUE(GetProperty(TestForm, Visible));
  EXPECT_TRUE(IsIconic(hwnd_));
}

LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
WNDPROC g_form_proc = nullptr;
int g_position_changes = 0;
LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_WINDOWPOSCHANGING) ++g_position_changes;
  return CallWindowProcW(g_form_proc, hwnd, message, wparam, lparam);
}

TEST_F(FormsTest, MoveWindowToTheCurrentPlaceDoesNothing) {
  RECT before;
  GetWindowRect(hwnd_, &before);
  g_form_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
  g_position_changes = 0;
  MoveWindowTo(TestForm, before.left, before.top);
  EXPECT_EQ(g_position_changes, 0);
  MoveWindowTo(TestForm, before.left + 7, std::nullopt);
  EXPECT_GT(g_position_changes, 0);
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_form_proc));
  RECT after;
  GetWindowRect(hwnd_, &after);
  EXPECT_EQ(after.left, before.left + 7);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left) << "omitted size is kept";
}

TEST_F(FormsTest, BackColorReplacesItsBrushEachWrite) {
  ControlState* box = FindWindowState(TestForm)->FindControl("box");
  HBRUSH previous = box->back_brush.Get();
  for (int i = 0; i < 2000; ++i) {
    SetProperty(TestForm, "box", BackColor, i & 0xFFFFFF);
    ASSERT_EQ(GetObjectType(previous), 0u) << "the previous brush is deleted at write " << i;
    previous = box->back_brush.Get();
    ASSERT_EQ(GetObjectType(previous), static_cast<DWORD>(OBJ_BRUSH));
  }
}

TEST_F(FormsTest, ControlsThatNameOneFontShareOneFontObject) {
  const auto font_of = [](const char* control) {
    return SendMessageW(GetWindowHandle(TestForm, control), WM_GETFONT, 0, 0);
  };
  EXPECT_NE(font_of("edit"), 0);
  EXPECT_EQ(font_of("edit"), font_of("button"));
  EXPECT_EQ(FindWindowState(TestForm)->fonts.size(), 1u);
}

// Runs `action` on the first window created while it is installed, from a
// CBT hook: inside LoadWindow, while events are suppressed.
struct OnFirstCreation {
  static inline std::function<void(HWND)> action;
  static inline bool done = false;
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_CREATEWND && !done) {
      done = true;
      action(reinterpret_cast<HWND>(wparam));
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  explicit OnFirstCreation(std::function<void(HWND)> what) {
    action = std::move(what);
    done = false;
    hook_ = SetWindowsHookExW(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
  }
  ~OnFirstCreation() { UnhookWindowsHookEx(hook_); }

  HHOOK hook_;
};

TEST_F(FormsTest, WhatAUserDoesWhileAnotherWindowLoadsComesInOrderOnceTheLoaderHasReturned) {
  g_close_answer = 0;  // the form refuses every close, as the main window does
  const HWND first = hwnd_;
  const HWND button = GetWindowHandle(TestForm, "button");
  const HWND label = GetWindowHandle(TestForm, "label");
  const HWND box = GetWindowHandle(TestForm, "box");
  {
    // While the other window is created, when no handler may run: the
    // capture lost mid-drag; then a click, a menu command, a tray click, a
    // hotkey's notice and a close; then a press and a release on the box
    // (posted, they stand in for input, which the queue hands out after
    // posted messages).
    OnFirstCreation post([=](HWND) {
      SendMessageW(box, WM_CAPTURECHANGED, 0, 0);
      PostMessageW(first, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
      PostMessageW(first, WM_COMMAND, 20002, 0);
      PostMessageW(first, kTrayNotifyMessage, 100, WM_LBUTTONUP);
      PostMessageW(label, kLabelFeedbackMessage, 33001, 0);
      PostMessageW(first, WM_CLOSE, 0, 0);
      PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
      PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
    });
    ASSERT_TRUE(LoadWindow(OtherForm));
  }
  // The handler that loaded runs on to its end before any of them.
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[1].kind, EventKind::WindowCreated);
  EXPECT_EQ(Events()[1].window, &OtherForm) << "the other form's own created event";
  const std::vector<EventKind> expected = {EventKind::WindowCreated,  EventKind::WindowCreated,
                                           EventKind::LeftButtonDown, EventKind::LeftButtonUp,
                                           EventKind::CaptureLost,    EventKind::Click,
                                           EventKind::MenuItemChosen, EventKind::TrayIconEvent,
                                           EventKind::FeedbackEvent,  EventKind::CloseRequest};
  EXPECT_TRUE(PumpUntil([&] { return Events().size() >= expected.size(); }));
  std::vector<EventKind> kinds;
  for (const Recorded& r : Events()) kinds.push_back(r.kind);
  EXPECT_EQ(kinds, expected);
  ASSERT_GE(Events().size(), expected.size());
  EXPECT_EQ(Events()[7].args[0], 1) << "the tray click's code";
  EXPECT_EQ(Events()[8].args[0], 33001) << "the hotkey's identifier";
  EXPECT_TRUE(IsWindow(hwnd_)) << "the close was answered by the handler, which refused it";
  PumpFor(50);
  EXPECT_EQ(Events().size(), expected.size()) << "each came once";
}

// Counts the messages that one window receives on this thread and that
// Matches picks out, while it lives.
template <bool (*Matches)(const CWPSTRUCT&)>
struct SentMessageCount {
  static inline HWND window = nullptr;
  static inline int count = 0;
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && sent->hwnd == window && Matches(*sent)) ++count;
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  explicit SentMessageCount(HWND of) {
    window = of;
    count = 0;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
  }
  ~SentMessageCount() { UnhookWindowsHookEx(hook_); }
  SentMessageCount(const SentMessageCount&) = delete;
  SentMessageCount& operator=(const SentMessageCount&) = delete;
  HHOOK hook_;
};

// A SetWindowPos that puts the window among the topmost.
bool IsTopmostWrite(const CWPSTRUCT& sent) {
  return sent.message == WM_WINDOWPOSCHANGING &&
         reinterpret_cast<const WINDOWPOS*>(sent.lParam)->hwndInsertAfter == HWND_TOPMOST;
}
using TopmostWrites = SentMessageCount<IsTopmostWrite>;

TEST_F(FormsTest, AWindowAlwaysOnTopStaysSoWhenItsOwnerStopsBeingAndNoOtherIsTouched) {
  // Windows makes a window's owned windows non-topmost with it; the layer
  // makes them topmost again, and leaves every other window where it is.
  // Wine keeps owned windows topmost anyway, so the test watches for the
  // layer's own SetWindowPos to HWND_TOPMOST.
  struct Case {
    const Form* owner;
    int topmost_writes;
  };
  for (const Case c : {Case{nullptr, 0}, Case{&TestForm, 1}}) {
    SCOPED_TRACE(c.owner ? "owned" : "not owned");
    SetProperty(TestForm, AlwaysOnTop, true);
    ASSERT_TRUE(LoadWindow(OtherForm, c.owner));
    {
      const TopmostWrites writes(GetWindowHandle(OtherForm));
      SetProperty(TestForm, AlwaysOnTop, false);
      EXPECT_EQ(TopmostWrites::count, c.topmost_writes);
    }
    EXPECT_FALSE(GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EnsureUnloaded(OtherForm);
  }
}

// Fails the creation of a window after WM_NCCREATE, as a WM_CREATE answered
// with -1 does: Windows then destroys the window inside CreateWindowEx.
struct FailCreate {
  static inline WNDPROC original = nullptr;
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CREATE) return -1;
    return CallWindowProcW(original, hwnd, message, wparam, lparam);
  }
};

TEST_F(FormsTest, AWindowWhoseCreationFailsAfterNcCreateLeavesNothingBehind) {
  {
    OnFirstCreation fail([](HWND hwnd) {
      FailCreate::original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FailCreate::Procedure)));
    });
    EXPECT_FALSE(LoadWindow(OtherForm));
  }
  EXPECT_FALSE(IsWindowCreated(OtherForm));
  EXPECT_EQ(CountEvents(EventKind::WindowCreated), 1) << "only the test form's own";
  EXPECT_TRUE(LoadWindow(OtherForm)) << "the form loads again as if never tried";
  EXPECT_TRUE(IsWindowCreated(OtherForm));
  EXPECT_TRUE(IsWindowCreated(TestForm));
}

TEST_F(FormsTest, ATimerTheSystemRefusedStartsOnTheNextWriteOfItsPeriod) {
  ControlState* timer = FindWindowState(TestForm)->FindControl("timer");
  const HWND own = timer->hwnd;
  // A window of another process: SetTimer refuses it.
  timer->hwnd = GetDesktopWindow();
  SetProperty(TestForm, "timer", TimerPeriod, 30);
  timer->hwnd = own;
  EXPECT_EQ(timer->timer_period, 0) << "a refused timer counts as stopped";
  SetProperty(TestForm, "timer", TimerPeriod, 30);
  EXPECT_TRUE(PumpUntil([] { return CountEvents(EventKind::TimerTick, "timer") >= 2; }, 3000));
  SetProperty(TestForm, "timer", TimerPeriod, 0);
}

// Counts the texts a window is sent, through a subclass.
struct TextWrites {
  static inline int count = 0;
  static inline WNDPROC original = nullptr;

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_SETTEXT) ++count;
    return CallWindowProcW(original, hwnd, message, wparam, lparam);
  }

  explicit TextWrites(HWND hwnd) : hwnd_(hwnd) {
    count = 0;
    original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  }
  ~TextWrites() { SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original)); }

  HWND hwnd_;
};

TEST_F(FormsTest, WritesThatChangeNothingDoNothing) {
  // The sampling ticks write the same texts and colour every 100 ms while
  // the pointer rests; none of it may reach the window server again.
  struct Case {
    const char* control;
    void (*write)(const char* text);
  };
  const Case cases[] = {
      {"edit", [](const char* text) { SetProperty(TestForm, "edit", Content, text); }},
      {"caption", [](const char* text) { SetProperty(TestForm, "caption", Caption, text); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    TextWrites writes(GetWindowHandle(TestForm, c.control));
    c.write("#5FF0");
    c.write("#5FF0");
    EXPECT_EQ(TextWrites::count, 1);
    c.write("#5FF");  // a prefix is another text
    c.write("");
    c.write("");
    EXPECT_EQ(TextWrites::count, 3);
  }

  ControlState* box = FindWindowState(TestForm)->FindControl("box");
  SetProperty(TestForm, "box", BackColor, 0x00FF05);
  const HBRUSH brush = box->back_brush.Get();
  ValidateRect(box->hwnd, nullptr);
  SetProperty(TestForm, "box", BackColor, 0x00FF05);
  EXPECT_EQ(box->back_brush.Get(), brush);
  EXPECT_FALSE(GetUpdateRect(box->hwnd, nullptr, FALSE)) << "no repaint for the same colour";
  SetProperty(TestForm, "box", BackColor, 0x00FF06);
  EXPECT_TRUE(GetUpdateRect(box->hwnd, nullptr, FALSE));
}

TEST_F(FormsTest, ATextChangedByAnyoneElseIsWrittenAgain) {
  // The layer compares a write with what it wrote last: a user's typing or
  // another program's text must not make it believe the field shows it.
  struct Case {
    const char* control;
    void (*write)(const char* text);
    void (*change)(HWND control);
  };
  const Case cases[] = {
      {"edit", [](const char* text) { SetProperty(TestForm, "edit", Content, text); },
       [](HWND edit) {
         // Typed (or pasted): the caret at the end, then the new text.
         SendMessageW(edit, EM_SETSEL, 99, 99);
         SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"7"));
       }},
      {"caption", [](const char* text) { SetProperty(TestForm, "caption", Caption, text); },
       [](HWND label) { SendMessageW(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"?")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    HWND control = GetWindowHandle(TestForm, c.control);
    c.write("#5FF0");
    c.change(control);
    ASSERT_NE(TextOf(control), L"#5FF0") << "the change took";
    c.write("#5FF0");
    EXPECT_EQ(TextOf(control), L"#5FF0");
  }
}

// Pixels of the label's text right of `from_x` in its first 150 x 30
// pixels, counted on the screen against the box's red.
int TextPixelsRightOf(int from_x) {
  HWND caption = GetWindowHandle(TestForm, "caption");
  const COLORREF red = RGB(255, 0, 0);  // the box's start colour, 0x0000FF
  RECT area{0, 0, 150, 30};
  MapWindowPoints(caption, HWND_DESKTOP, reinterpret_cast<POINT*>(&area), 2);
  const ::tintora::test::ScreenArea screen(area);
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left + from_x; x < area.right; ++x) {
      if (screen.Pixel(x, y) != red) ++count;
    }
  }
  return count;
}

TEST_F(FormsTest, TransparentLabelLeavesNoTraceOfALongerText) {
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Changed on the screen, and changed while the window is hidden (as in the
  // tray) and shown again afterwards.
  for (const bool while_hidden : {false, true}) {
    SCOPED_TRACE(while_hidden ? "while hidden" : "on the screen");
    auto set_caption = [&](const char* text) {
      if (while_hidden) ShowWindow(hwnd_, SW_HIDE);
      SetProperty(TestForm, "caption", Caption, text);
      if (while_hidden) ShowWindow(hwnd_, SW_SHOWNA);
    };
    set_caption("WWWWWWWWWWWWWW");
    // Somewhere right of the first letter the long text must have drawn.
    ASSERT_TRUE(PumpUntil([] { return TextPixelsRightOf(20) > 50; }));
    PumpFor(300);  // every paint that was due has been done
    set_caption("W");
    EXPECT_TRUE(PumpUntil([] { return TextPixelsRightOf(20) == 0; }, 2000))
        << "pixels of the old text remain";
    EXPECT_TRUE(PumpUntil([] { return TextPixelsRightOf(0) > 0; }, 2000))
        << "the new text is drawn";
  }
}

bool IsFramePaint(const CWPSTRUCT& sent) { return sent.message == WM_NCPAINT; }
using FramePaints = SentMessageCount<IsFramePaint>;

// Only what lies behind the label is repainted: a frame repaint of the
// top-level window would redraw its caption for nothing, and under Wine it
// makes the shell lay out every taskbar button again.
TEST_F(FormsTest, TransparentLabelLeavesTheWindowFrameAlone) {
  PumpFor(300);  // the paints of the window's first showing are done
  const FramePaints frame(hwnd_);
  SetProperty(TestForm, "caption", Caption, "WWWWWWWWWWWWWW");
  PumpFor(300);
  EXPECT_EQ(FramePaints::count, 0);
  SendMessageW(hwnd_, WM_NCPAINT, 1, 0);
  EXPECT_EQ(FramePaints::count, 1) << "the hook sees the window's frame paints";
}

}  // namespace
}  // namespace tintora::forms::testing
