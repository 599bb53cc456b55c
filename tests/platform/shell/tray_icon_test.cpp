// TrayIcon against a recording stand-in for Shell_NotifyIconA: the exact
// calls and records it makes.
#include "platform/shell/tray_icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/shell/shell_test_support.h"
#include "tests/platform/shell/tray_test_icons.h"

namespace tintora {
namespace {

using shell_test::IconIsAlive;
using shell_test::MakeSolidIcon;

// The record is copied by value because TrayIcon's pointer is only good during the call.
struct ShellCall {
  DWORD message;
  NOTIFYICONDATAA data;
};

std::vector<ShellCall> g_calls;

// Always answers TRUE, so TrayIcon sees every shell call succeed.
BOOL WINAPI RecordShellCall(DWORD message, PNOTIFYICONDATAA data) {
  g_calls.push_back({message, *data});
  return TRUE;
}

struct FilterCall {
  HWND window;
  UINT message;
  DWORD action;
};
std::vector<FilterCall> g_filter_calls;

// Takes the four arguments of the message-filter call; the last one is ignored.
BOOL WINAPI RecordMessageFilter(HWND window, UINT message, DWORD action, void*) {
  g_filter_calls.push_back({window, message, action});
  return TRUE;
}

class TrayIconRecorded : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_filter_calls.clear();
  }
  const HWND window_ = reinterpret_cast<HWND>(static_cast<LONG_PTR>(0x1234));
  // Built with both recorders in place of the shell and the system filter.
  TrayIcon tray_{&RecordShellCall, &RecordMessageFilter};
};

// Reduces the log to its message sequence for order checks.
std::vector<DWORD> Messages() {
  std::vector<DWORD> messages;
  for (const ShellCall& call : g_calls) messages.push_back(call.message);
  return messages;
}

std::string TipOf(const ShellCall& call) {
  // strnlen is bounded by the array, so a tip with no terminator still yields at most sizeof szTip
  // bytes.
  return std::string(call.data.szTip, strnlen(call.data.szTip, sizeof call.data.szTip));
}

// Checks the full record that an add or a modify must carry.
void ExpectIconRecord(const ShellCall& call, HWND window, HICON icon, const char* tip) {
  EXPECT_EQ(call.data.cbSize, static_cast<DWORD>(NOTIFYICONDATAA_V1_SIZE));
#ifndef _WIN64
  EXPECT_EQ(call.data.cbSize, 88u);  // the shipped 32-bit layout
#endif
  EXPECT_EQ(call.data.hWnd, window);
  EXPECT_EQ(call.data.uID, 100u);
  EXPECT_EQ(call.data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(call.data.uCallbackMessage, 0x8064u);
  EXPECT_EQ(call.data.hIcon, icon);
  EXPECT_EQ(TipOf(call), tip);
}

TEST_F(TrayIconRecorded, FirstIconIsAddedWithTheWholeRecord) {
  Icon icon = MakeSolidIcon(RGB(255, 0, 0));
  const HICON handle = icon.Get();
  tray_.Set(window_, std::move(icon), "Tintora");

  ASSERT_EQ(Messages(), (std::vector<DWORD>{NIM_ADD}));
  ExpectIconRecord(g_calls[0], window_, handle, "Tintora");
  EXPECT_TRUE(tray_.HasIcon());
  // TrayIcon keeps the handle it was given, so it stays valid after the add.
  EXPECT_TRUE(IconIsAlive(handle));  // the shell still shows it
}

TEST_F(TrayIconRecorded, SecondIconModifiesInPlaceAndDestroysTheFirst) {
  Icon first = MakeSolidIcon(RGB(255, 0, 0));
  Icon second = MakeSolidIcon(RGB(0, 0, 255));
  const HICON first_handle = first.Get();
  const HICON second_handle = second.Get();
  tray_.Set(window_, std::move(first), "Tintora");
  // The second Set takes the modify path, and the first handle is destroyed only once it has been
  // replaced.
  tray_.Set(window_, std::move(second), "Tintora 2");

  ASSERT_EQ(Messages(), (std::vector<DWORD>{NIM_ADD, NIM_MODIFY}));
  ExpectIconRecord(g_calls[1], window_, second_handle, "Tintora 2");
  EXPECT_FALSE(IconIsAlive(first_handle));
  EXPECT_TRUE(IconIsAlive(second_handle));
}

TEST_F(TrayIconRecorded, RemoveDeletesTheIconAndDestroysItsHandle) {
  Icon icon = MakeSolidIcon(RGB(255, 0, 0));
  const HICON handle = icon.Get();
  tray_.Set(window_, std::move(icon), "Tintora");
  tray_.Remove(window_);

  ASSERT_EQ(Messages(), (std::vector<DWORD>{NIM_ADD, NIM_DELETE}));
  const NOTIFYICONDATAA& removal = g_calls[1].data;
  EXPECT_EQ(removal.cbSize, static_cast<DWORD>(NOTIFYICONDATAA_V1_SIZE));
  EXPECT_EQ(removal.hWnd, window_);
  EXPECT_EQ(removal.uID, 100u);
  // A delete names only the size, window and id: no flags and no icon.
  EXPECT_EQ(removal.uFlags, 0u);
  EXPECT_EQ(removal.hIcon, nullptr);
  EXPECT_FALSE(tray_.HasIcon());
  EXPECT_FALSE(IconIsAlive(handle));
}

TEST_F(TrayIconRecorded, NothingIsCalledWithoutAnIconBeforeOrAfter) {
  // Removing with no icon, then setting an empty Icon(), both make no shell call.
  tray_.Remove(window_);
  tray_.Set(window_, Icon(), "Tintora");
  EXPECT_TRUE(g_calls.empty());

  tray_.Set(window_, MakeSolidIcon(RGB(255, 0, 0)), "Tintora");
  tray_.Remove(window_);
  tray_.Remove(window_);  // already gone: no second delete
  EXPECT_EQ(Messages(), (std::vector<DWORD>{NIM_ADD, NIM_DELETE}));
}

TEST_F(TrayIconRecorded, TaskbarCreatedAddsTheCurrentIconAgain) {
  tray_.OnTaskbarCreated(window_);  // no icon: nothing to bring back
  EXPECT_TRUE(g_calls.empty());

  tray_.Set(window_, MakeSolidIcon(RGB(255, 0, 0)), "first");
  Icon current = MakeSolidIcon(RGB(0, 255, 0));
  const HICON handle = current.Get();
  tray_.Set(window_, std::move(current), "Tintora");
  g_calls.clear();

  // The icon and tip from the latest Set come back through NIM_ADD, not NIM_MODIFY, since the
  // shell no longer knows the icon.
  tray_.OnTaskbarCreated(window_);
  ASSERT_EQ(Messages(), (std::vector<DWORD>{NIM_ADD}));
  ExpectIconRecord(g_calls[0], window_, handle, "Tintora");
  EXPECT_TRUE(IconIsAlive(handle));

  tray_.Remove(window_);
  EXPECT_EQ(Messages(), (std::vector<DWORD>{NIM_ADD, NIM_DELETE}));
}

TEST_F(TrayIconRecorded, TaskbarCreatedIsLetThroughToTheIconsWindowWhenTheIconIsAdded) {
  // Elevated, the program would otherwise never hear of a restarted shell.
  tray_.Set(window_, MakeSolidIcon(RGB(255, 0, 0)), "Tintora");
  // The filter is called on the first add, for the window that owns the icon.
  ASSERT_EQ(g_filter_calls.size(), 1u);
  EXPECT_EQ(g_filter_calls[0].window, window_);
  EXPECT_EQ(g_filter_calls[0].message, TaskbarCreatedMessage());
  EXPECT_EQ(g_filter_calls[0].action, static_cast<DWORD>(MSGFLT_ALLOW));
  tray_.Set(window_, MakeSolidIcon(RGB(0, 255, 0)), "Tintora");
  EXPECT_EQ(g_filter_calls.size(), 1u) << "a changed icon needs nothing more";
  tray_.Remove(window_);
}

TEST(TrayIconWithoutMessageFilter, AddsItsIconWhereTheCallDoesNotExist) {
  g_calls.clear();
  // A null filter pointer is skipped, and the add still happens.
  TrayIcon tray(&RecordShellCall, nullptr);  // Windows Vista
  const HWND window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(0x1234));
  tray.Set(window, MakeSolidIcon(RGB(255, 0, 0)), "Tintora");
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].message, static_cast<DWORD>(NIM_ADD));
  tray.Remove(window);
}

TEST(SystemMessageFilter, IsFoundInUser32) { EXPECT_NE(SystemMessageFilter(), nullptr); }

TEST(TaskbarCreatedMessage, IsTheRegisteredShellMessage) {
  EXPECT_EQ(TaskbarCreatedMessage(), RegisterWindowMessageW(L"TaskbarCreated"));
  EXPECT_GE(TaskbarCreatedMessage(), 0xC000u);  // registered messages live there
}

std::string Repeat(const std::string& part, std::size_t times) {
  std::string whole;
  for (std::size_t i = 0; i < times; ++i) whole += part;
  return whole;
}

// Appending only: GCC 12 warns falsely (-Wrestrict) on "a" + std::string.
std::string Cat(std::string head, const std::string& tail) { return head += tail; }

// name labels the case through SCOPED_TRACE, tip is passed to Set, and shown is what szTip must
// hold.
struct TipCase {
  const char* name;
  std::string tip;
  std::string shown;
};

// Cases: 62 bytes are kept whole and 63 are cut to 62. A two-byte character whose lead byte would
// be byte 62 is dropped whole. Thirty-two such characters (64 bytes) keep 31, or 62 bytes. With a
// one-byte start, 1 + 31×2 = 63 bytes keep 1 + 30×2 = 61. A short tip is never cut.
TEST_F(TrayIconRecorded, TipIsCutAfterItsSixtySecondByte) {
  const std::string xin = "信";  // GBK D0 C5: the trail byte is in the lead range too
  const std::string kao = "丂";  // GBK 81 40: the trail byte is an ASCII '@'
  const TipCase cases[] = {
      {"empty", "", ""},
      {"short", "Tintora", "Tintora"},
      {"exactly 62", Repeat("a", 62), Repeat("a", 62)},
      {"63 ASCII", Repeat("a", 63), Repeat("a", 62)},
      {"100 ASCII", Repeat("x", 100), Repeat("x", 62)},
      {"character ends at 62", Cat(Cat(Repeat("a", 60), xin), "b"), Cat(Repeat("a", 60), xin)},
      {"lead byte at 62 dropped", Cat(Repeat("a", 61), xin), Repeat("a", 61)},
      {"32 characters", Repeat(xin, 32), Repeat(xin, 31)},
      {"odd start", Cat("a", Repeat(xin, 31)), Cat("a", Repeat(xin, 30))},
      {"ASCII trail bytes", Cat("a", Repeat(kao, 31)), Cat("a", Repeat(kao, 30))},
      {"dangling lead in a short tip", "ab\xD0", "ab\xD0"},
  };
  for (const TipCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    // A fresh tray for each case, so OnTaskbarCreated re-adds only this case's tip.
    TrayIcon tray(&RecordShellCall, &RecordMessageFilter);
    tray.Set(window_, MakeSolidIcon(RGB(1, 2, 3)), TextView(c.tip.data(), c.tip.size()));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(TipOf(g_calls[0]), c.shown);
    // The byte after the kept text must be the terminator.
    EXPECT_EQ(g_calls[0].data.szTip[c.shown.size()], '\0');

    // The kept tip is what comes back after a shell restart.
    tray.OnTaskbarCreated(window_);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(TipOf(g_calls[1]), c.shown);
    tray.Remove(window_);
  }
}

}  // namespace
}  // namespace tintora
