// launch: starts a program inside the Wine desktop and reports its exit code,
// which "explorer /desktop=... program" does not pass on.
//
//   launch <result.json> <program> [args...]
//
// The rest of the command line after <result.json> is handed to the program
// unchanged. result.json is written (each time whole) as
//   {"state":"running","pid":N}   once the program has started,
//   {"state":"exited","pid":N,"exit_code":C}   when it has ended, or
//   {"state":"failed","error":E}   when it cannot be started.
#include <windows.h>

#include <string>

#include "tests/tools/tool_support.h"

namespace {

std::string StateJson(const char* state, DWORD pid, bool exited, DWORD exit_code, DWORD error) {
  tools::Json out;
  out.BeginObject().Key("state").String(state);
  if (pid != 0) out.Key("pid").Number(pid);
  if (exited) out.Key("exit_code").Number(exit_code);
  if (error != 0) out.Key("error").Number(error);
  out.EndObject();
  return out.Str();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> args = tools::CommandLineArguments();
  if (args.size() < 2) return 2;
  const std::string& result_path = args[0];
  // skip the launcher's own name and the result path
  std::wstring command_line = tools::CommandLineTail(2);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &command_line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    (void)tools::WriteFileAtomically(result_path, StateJson("failed", 0, false, 0, GetLastError()));
    return 3;
  }
  (void)CloseHandle(process.hThread);
  (void)tools::WriteFileAtomically(result_path,
                                   StateJson("running", process.dwProcessId, false, 0, 0));
  (void)WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  (void)GetExitCodeProcess(process.hProcess, &exit_code);
  (void)CloseHandle(process.hProcess);
  const bool written = tools::WriteFileAtomically(
      result_path, StateJson("exited", process.dwProcessId, true, exit_code, 0));
  return written ? 0 : 1;
}
