#include "platform/desktop/shell_open.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "platform/desktop/shell_open_internals.h"

namespace tintora {
namespace {

ShellExecuteFunction& ActiveShellExecute() {
  static ShellExecuteFunction active = &ShellExecuteA;
  return active;
}

}  // namespace

ShellExecuteFunction ReplaceShellExecuteForTesting(ShellExecuteFunction replacement) {
  const ShellExecuteFunction previous = ActiveShellExecute();
  ActiveShellExecute() = replacement;
  return previous;
}

void OpenUrl(TextView address) {
  // ShellExecute may hand the address to a handler that works through COM,
  // which Windows asks to be initialised, apartment-threaded, on the calling
  // thread first. A thread that has COM already keeps it as it is.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // Nothing is told to the user if no handler opens the address.
  (void)ActiveShellExecute()(nullptr, "open", address.Data(), nullptr, nullptr, SW_SHOWNORMAL);
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace tintora
