// exit_with: a program that ends with a given exit code, after an optional
// pause, so that the harness can prove it gets exit codes right.
//
//   exit_with <code> [<milliseconds>]
#include <windows.h>

#include "tests/tools/tool_support.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> args = tools::CommandLineArguments();
  long long code = 0, pause = 0;
  if (args.empty() || !tools::ParseInteger(args[0], code) ||
      (args.size() > 1 && !tools::ParseInteger(args[1], pause))) {
    return 255;
  }
  if (pause > 0) Sleep(static_cast<DWORD>(pause));
  return static_cast<int>(code);
}
