// How the program's own code ends and unwinds: the fatal ends give their own
// exit code at once, with no box in the way, and on x86_64 the code carries
// the unwind tables that debuggers and crash dumps need.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/forms.h"

namespace {

std::wstring BesideThisTest(const wchar_t* file) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring full(path, length);
  return full.substr(0, full.find_last_of(L"\\/") + 1) + file;
}

struct Ending {
  const wchar_t* mode;
  DWORD exit_code;
};

TEST(ProgramRuntimeTest, EachFatalEndExitsAtOnceWithItsOwnCode) {
  const Ending endings[] = {
      {L"out-of-memory", 0xC0000017},  // STATUS_NO_MEMORY
      {L"misuse", 0xC0000420},         // STATUS_ASSERTION_FAILURE
      {L"nothrow", 7},                 // the nothrow new answered null and the tool went on
  };
  const std::wstring exe = BesideThisTest(L"end_fatally.exe");
  for (const Ending& ending : endings) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << std::string(ending.mode, ending.mode + wcslen(ending.mode)));
    std::wstring command = L"\"" + exe + L"\" " + ending.mode;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    // A runtime error box would wait for a click that never comes.
    const DWORD waited = WaitForSingleObject(process.hProcess, 20000);
    if (waited != WAIT_OBJECT_0) (void)TerminateProcess(process.hProcess, 1);
    EXPECT_EQ(waited, WAIT_OBJECT_0) << "the process did not end by itself: a box is waiting";
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &code));
    EXPECT_EQ(code, ending.exit_code);
    (void)CloseHandle(process.hThread);
    (void)CloseHandle(process.hProcess);
  }
}

#if defined(__x86_64__)
TEST(ProgramRuntimeTest, TheProgramsCodeCarriesUnwindTables) {
  // The x64 calling convention counts on them: without an entry for a
  // function, a debugger, a crash dump or an exception passing through
  // cannot find its caller.
  DWORD64 image_base = 0;
  const auto address = reinterpret_cast<DWORD64>(reinterpret_cast<void*>(
      static_cast<bool (*)(const tintora::forms::Form&, const tintora::forms::Form*)>(
          &tintora::forms::LoadWindow)));
  EXPECT_NE(RtlLookupFunctionEntry(address, &image_base, nullptr), nullptr);
}
#endif

}  // namespace
