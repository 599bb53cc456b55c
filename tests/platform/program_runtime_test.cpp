// How the program's own code ends and unwinds: the fatal ends give their own
// exit code at once, with no box in the way, and on x86_64 the code carries
// the unwind tables that debuggers and crash dumps need.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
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

// Runs end_fatally with the arguments; its exit code, or nullopt when it did
// not end by itself.
std::optional<DWORD> RunEndFatally(const std::wstring& arguments) {
  const std::wstring exe = BesideThisTest(L"end_fatally.exe");
  std::wstring command = L"\"" + exe + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    ADD_FAILURE() << "end_fatally did not start";
    return std::nullopt;
  }
  // A runtime error box would wait for a click that never comes.
  const DWORD waited = WaitForSingleObject(process.hProcess, 20000);
  if (waited != WAIT_OBJECT_0) (void)TerminateProcess(process.hProcess, 1);
  DWORD code = 0;
  const bool ended = waited == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &code);
  (void)CloseHandle(process.hThread);
  (void)CloseHandle(process.hProcess);
  if (!ended) return std::nullopt;
  return code;
}

TEST(ProgramRuntimeTest, EachFatalEndExitsAtOnceWithItsOwnCode) {
  const Ending endings[] = {
      {L"out-of-memory", 0xC0000017},  // STATUS_NO_MEMORY
      {L"misuse", 0xC0000420},         // STATUS_ASSERTION_FAILURE
      {L"nothrow", 7},                 // the nothrow new answered null and the tool went on
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << std::string(ending.mode, ending.mode + wcslen(ending.mode)));
    EXPECT_EQ(RunEndFatally(ending.mode), std::optional<DWORD>(ending.exit_code))
        << "no exit code of its own, or the process did not end by itself: a box is waiting";
  }
}

// Windows keeps a dead process's icon in the notification area until the
// pointer passes over it, so a fatal end removes it first.
TEST(ProgramRuntimeTest, AFatalEndRemovesTheTrayIconFirst) {
  wchar_t folder[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
  const std::wstring record = std::wstring(folder) + L"end_fatally_tray.txt";
  EXPECT_EQ(RunEndFatally(L"tray " + record), std::optional<DWORD>(0xC0000017));
  std::string calls;
  const HANDLE file = CreateFileW(record.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[256];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
    calls.append(buffer, read);
  (void)CloseHandle(file);
  (void)DeleteFileW(record.c_str());
  EXPECT_EQ(calls, "0 100\n2 100\n") << "NIM_ADD of icon 100, then its NIM_DELETE";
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
