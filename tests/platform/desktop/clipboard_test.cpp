#include "platform/desktop/clipboard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <string>

#include "tests/platform/desktop/test_support.h"

namespace tintora {
namespace {

struct ClipboardText {
  std::string bytes;
  // The memory holds a zero right after the bytes.
  bool zero_terminated = false;
};

// CF_TEXT as another reader would see it; nullopt when there is none.
std::optional<ClipboardText> ReadClipboardText() {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<ClipboardText> result;
  HANDLE data = GetClipboardData(CF_TEXT);
  const char* locked = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
  if (locked) {
    const SIZE_T size = GlobalSize(data);
    const std::size_t length = strnlen(locked, size);
    result = ClipboardText{std::string(locked, length), length < size};
    (void)GlobalUnlock(data);
  }
  (void)CloseClipboard();
  return result;
}

TEST(SetClipboardTextTest, TheProgramOwnsTheClipboardItFilled) {
  // Windows documents that a clipboard opened without an owner has none
  // after EmptyClipboard, and that SetClipboardData then fails.
  SetClipboardText("#5FF0");
  const HWND owner = GetClipboardOwner();
  ASSERT_NE(owner, nullptr);
  DWORD pid = 0;
  GetWindowThreadProcessId(owner, &pid);
  EXPECT_EQ(pid, GetCurrentProcessId());
  EXPECT_EQ(ReadClipboardText()->bytes, "#5FF0");
}

TEST(SetClipboardTextTest, LeavesExactlyTheTextsBytes) {
  const std::string long_text(5000, 'x');
  const std::string cases[] = {
      "#5FF0",
      "255,0,16",
      "16711680",
      "热键[Yes]",  // GBK bytes through the program's literals
      "\xC8\xC8\xBC\xFC\x80\xFE\xFF",
      long_text,
      "a",
      "",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.size() < 40 ? text : "(long text)");
    SetClipboardText(TextView(text.data(), text.size()));
    const std::optional<ClipboardText> read = ReadClipboardText();
    ASSERT_TRUE(read.has_value()) << "no CF_TEXT on the clipboard";
    EXPECT_EQ(read->bytes.size(), text.size());
    EXPECT_EQ(read->bytes, text);
    EXPECT_TRUE(read->zero_terminated);
  }
}

TEST(SetClipboardTextTest, GbkLiteralsAreTheGbkBytes) {
  SetClipboardText("热键");
  const std::optional<ClipboardText> read = ReadClipboardText();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->bytes, "\xC8\xC8\xBC\xFC");
}

TEST(SetClipboardTextTest, AnAbsentTextIsAnEmptyClipboardText) {
  SetClipboardText("something before");
  SetClipboardText(TextView());
  const std::optional<ClipboardText> read = ReadClipboardText();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->bytes, "");
  EXPECT_TRUE(read->zero_terminated);
}

TEST(SetClipboardTextTest, ChangesNothingWhileAnotherProcessHoldsTheClipboard) {
  SetClipboardText("kept");
  {
    test::HelperProcess holder("hold-clipboard");
    ASSERT_TRUE(holder.WaitUntilReady()) << "the helper could not open the clipboard";
    ASSERT_FALSE(ReadClipboardText().has_value()) << "the clipboard should be held elsewhere";

    // On a thread of its own, so that a call that waited for the clipboard
    // shows as a failure here instead of a hung test; the bound is generous.
    std::future<void> call = std::async(std::launch::async, [] { SetClipboardText("replaced"); });
    EXPECT_EQ(call.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "SetClipboardText waited for the clipboard";

    EXPECT_EQ(holder.ReleaseAndWait(), 0u);
  }
  const std::optional<ClipboardText> read = ReadClipboardText();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->bytes, "kept");
}

}  // namespace
}  // namespace tintora
