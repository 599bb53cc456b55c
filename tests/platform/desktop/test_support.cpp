/*
 * Starts desktop_test_helper.exe from the test executable's directory and controls it through two
 * named manual-reset events. The helper gets their names on its command line, sets "ready" once it
 * holds its object, and ends when "release" is set. HelperProcess owns the event and process
 * handles and keeps the exit code once it has one. RunHelper starts a helper without events and
 * waits for it to end. The message pumps here share one approach: they dispatch while polling and
 * stop at a deadline.
 */
#include "tests/platform/desktop/test_support.h"

#include <atomic>

#include "tests/platform/desktop/helper_protocol.h"

namespace tintora::test {
namespace {

constexpr DWORD kHelperDeadlineMs = 20000;

std::wstring HelperPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring result(path, length);
  // Keeps the directory and its trailing separator, so "C:\t\a.exe" becomes "C:\t\". With no
  // separator, npos + 1 is 0 and the whole name is erased.
  result.erase(result.find_last_of(L"\\/") + 1);
  return result + L"desktop_test_helper.exe";
}

HANDLE StartHelper(const std::string& arguments) {
  // The path is quoted so that spaces in it survive. Arguments are widened byte by byte, so only
  // ASCII passes through unchanged.
  std::wstring command =
      L"\"" + HelperPath() + L"\" " + std::wstring(arguments.begin(), arguments.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return nullptr;
  }
  (void)CloseHandle(process.hThread);
  return process.hProcess;
}

// The process id and a counter keep names apart across test processes and across helpers in one
// run, for example "tintora-desktop-test-1234-3-ready".
std::string UniqueEventName(const char* role) {
  static std::atomic<int> counter{0};
  return "tintora-desktop-test-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++counter) + "-" + role;
}

}  // namespace

void DrainPostedMessages(HWND window) {
  // Posted messages of one window arrive in order, so once a marker posted
  // last comes out of the queue, everything before it has been dispatched.
  constexpr UINT kDrainMarker = WM_APP + 0x3F0;
  (void)PostMessageW(window, kDrainMarker, 0, 0);
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (GetTickCount64() < deadline) {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      continue;
    }
    // The marker is consumed here and is not dispatched.
    if (message.hwnd == window && message.message == kDrainMarker) return;
    (void)TranslateMessage(&message);
    (void)DispatchMessageW(&message);
  }
}

bool MovePointerTo(int x, int y) {
  if (!SetCursorPos(x, y)) return false;
  return PumpMessagesUntil([&] {
    POINT pointer{};
    return GetCursorPos(&pointer) && pointer.x == x && pointer.y == y;
  });
}

HelperProcess::HelperProcess(const std::string& mode, const std::string& argument) {
  const std::string ready_name = UniqueEventName("ready");
  const std::string release_name = UniqueEventName("release");
  ready_ = CreateEventA(nullptr, TRUE, FALSE, ready_name.c_str());
  release_ = CreateEventA(nullptr, TRUE, FALSE, release_name.c_str());
  // If either event is missing, process_ stays null: WaitUntilReady returns false and
  // ReleaseAndWait returns kHelperFailed.
  if (!ready_ || !release_) return;
  process_ = StartHelper(mode + " " + ready_name + " " + release_name +
                         (argument.empty() ? "" : " " + argument));
}

HelperProcess::~HelperProcess() {
  // The helper is released before its handle is closed so that it is not left waiting. After an
  // earlier ReleaseAndWait, this call only returns the cached code.
  if (process_) {
    (void)ReleaseAndWait();
    (void)CloseHandle(process_);
  }
  if (ready_) (void)CloseHandle(ready_);
  if (release_) (void)CloseHandle(release_);
}

bool HelperProcess::WaitUntilReady() {
  if (!process_) return false;
  HANDLE either[] = {ready_, process_};
  // Only index 0 (ready) counts as success. A helper that exits first yields WAIT_OBJECT_0 + 1. If
  // both objects are signalled, the lowest index is returned.
  return WaitForMultipleObjects(2, either, FALSE, kHelperDeadlineMs) == WAIT_OBJECT_0;
}

unsigned long HelperProcess::ReleaseAndWait() {
  // A second call, for example from the destructor, returns at once without waiting again.
  if (exit_code_) return *exit_code_;
  if (!process_) return kHelperFailed;
  (void)SetEvent(release_);
  DWORD code = kHelperFailed;
  // On a timeout, or if the exit code cannot be read, the helper is ended with kHelperFailed, and
  // that code is returned.
  if (WaitForSingleObject(process_, kHelperDeadlineMs) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process_, &code)) {
    (void)TerminateProcess(process_, kHelperFailed);  // never leave it behind
    (void)WaitForSingleObject(process_, kHelperDeadlineMs);
    code = kHelperFailed;
  }
  exit_code_ = code;
  return code;
}

unsigned long RunHelper(const std::string& mode) {
  HANDLE process = StartHelper(mode);
  if (!process) return kHelperFailed;
  DWORD code = kHelperFailed;
  if (WaitForSingleObject(process, kHelperDeadlineMs) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process, &code)) {
    (void)TerminateProcess(process, kHelperFailed);
    code = kHelperFailed;
  }
  (void)CloseHandle(process);
  return code;
}

}  // namespace tintora::test
