#include "platform/desktop/shell_open.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <string>

#include "platform/desktop/shell_open_internals.h"

namespace tintora {
namespace {

struct ShellCall {
  int count = 0;
  std::string file;
  std::string verb;
  INT show = 0;
  // What CoInitializeEx answered on the calling thread during the call:
  // S_FALSE when COM was already initialised, apartment-threaded.
  HRESULT com_during_call = E_FAIL;
};
ShellCall g_call;

HINSTANCE WINAPI RecordShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT show) {
  ++g_call.count;
  g_call.verb = verb ? verb : "";
  g_call.file = file ? file : "";
  g_call.show = show;
  g_call.com_during_call = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(g_call.com_during_call)) CoUninitialize();
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));  // > 32: success
}

TEST(OpenUrlTest, OpensTheAddressWithComInitialisedAndLeavesComAsItWas) {
  g_call = {};
  const ShellExecuteFunction previous = ReplaceShellExecuteForTesting(&RecordShellExecute);
  OpenUrl("https://example.org/releases");
  ReplaceShellExecuteForTesting(previous);

  EXPECT_EQ(g_call.count, 1);
  EXPECT_EQ(g_call.verb, "open");
  EXPECT_EQ(g_call.file, "https://example.org/releases");
  EXPECT_EQ(g_call.show, SW_SHOWNORMAL);
  EXPECT_EQ(g_call.com_during_call, S_FALSE) << "COM was not initialised for the call";
  // Afterwards the thread is as it was: COM not initialised.
  const HRESULT after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  EXPECT_EQ(after, S_OK);
  if (SUCCEEDED(after)) CoUninitialize();
}

TEST(OpenUrlTest, AThreadWithComAlreadyKeepsIt) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  g_call = {};
  const ShellExecuteFunction previous = ReplaceShellExecuteForTesting(&RecordShellExecute);
  OpenUrl("https://example.org/");
  ReplaceShellExecuteForTesting(previous);
  EXPECT_EQ(g_call.count, 1);
  // Still multithreaded: asking for an apartment is refused, as before.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
  CoUninitialize();
}

}  // namespace
}  // namespace tintora
