// message_box: shows a standard message box, so that a test has a reference
// to hold another program's box against (its icon, its buttons).
//
//   message_box <flags> <caption> <text>
//
// flags are MessageBox's uType (64 is MB_ICONINFORMATION | MB_OK). The exit
// code is the box's answer (IDOK 1, ...), 255 for wrong arguments.
#include <windows.h>

#include "tests/tools/tool_support.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> args = tools::CommandLineArguments();
  long long flags = 0;
  if (args.size() != 3 || !tools::ParseInteger(args[0], flags) || flags < 0) return 255;
  const std::wstring caption = tools::FromUtf8(args[1]);
  const std::wstring text = tools::FromUtf8(args[2]);
  return MessageBoxW(nullptr, text.c_str(), caption.c_str(), static_cast<UINT>(flags));
}
