// launch: starts a program inside the Wine desktop and reports its exit code,
// which "explorer /desktop=... program" does not pass on.
//
//   launch [--stdout <file>] [--stderr <file>] <result.json> <program> [args...]
//
// The rest of the command line after <result.json> is handed to the program
// unchanged. --stdout and --stderr send the program's standard output and
// error (its Windows handles) to files, created empty; Wine's own debug
// output does not go there. result.json is written (each time whole) as
//   {"state":"starting"}   first, so that a launcher that never ran shows,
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

// A file that the child inherits as one of its standard handles.
HANDLE CreateInheritableFile(const std::string& path) {
  SECURITY_ATTRIBUTES inherit = {};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  return CreateFileW(tools::FromUtf8(path).c_str(), GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> args = tools::CommandLineArguments();
  size_t first = 0;
  std::string stdout_path, stderr_path;
  while (first + 1 < args.size() && (args[first] == "--stdout" || args[first] == "--stderr")) {
    (args[first] == "--stdout" ? stdout_path : stderr_path) = args[first + 1];
    first += 2;
  }
  if (args.size() < first + 2) return 2;
  const std::string& result_path = args[first];
  (void)tools::WriteFileAtomically(result_path, StateJson("starting", 0, false, 0, 0));
  // skip the launcher's own name, its options and the result path
  std::wstring command_line = tools::CommandLineTail(static_cast<int>(first) + 2);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  const bool redirect = !stdout_path.empty() || !stderr_path.empty();
  if (redirect) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput =
        stdout_path.empty() ? GetStdHandle(STD_OUTPUT_HANDLE) : CreateInheritableFile(stdout_path);
    startup.hStdError =
        stderr_path.empty() ? GetStdHandle(STD_ERROR_HANDLE) : CreateInheritableFile(stderr_path);
    if (startup.hStdOutput == INVALID_HANDLE_VALUE || startup.hStdError == INVALID_HANDLE_VALUE) {
      (void)tools::WriteFileAtomically(result_path,
                                       StateJson("failed", 0, false, 0, GetLastError()));
      return 3;
    }
  }
  PROCESS_INFORMATION process = {};
  // Handles are inherited only when the child is to write to the files.
  if (!CreateProcessW(nullptr, &command_line[0], nullptr, nullptr, redirect ? TRUE : FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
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
