#include "platform/desktop/shell_open.h"

#include <windows.h>
// For the declarations only: ole32 is loaded at run time.
#include <objbase.h>
#include <shellapi.h>

#include "platform/desktop/shell_open_internals.h"
#include "platform/win/system_function.h"

namespace tintora {
namespace {

ShellExecuteFunction& ActiveShellExecute() {
  static ShellExecuteFunction active = &ShellExecuteA;
  return active;
}

// COM on this thread for as long as the scope lasts, unless the thread has it
// already. ole32 (and rpcrt4 and combase with it) is loaded the first time an
// address is opened rather than with the program, whose every start-up it
// slowed; once loaded it stays. It is a known DLL, always taken from the
// system directory.
class ComApartmentScope {
 public:
  ComApartmentScope() {
    static const HMODULE ole32 = LoadLibraryW(L"ole32.dll");
    const auto initialize = SystemFunction<decltype(&CoInitializeEx)>(ole32, "CoInitializeEx");
    uninitialize_ = SystemFunction<decltype(&CoUninitialize)>(ole32, "CoUninitialize");
    initialized_ =
        initialize && uninitialize_ &&
        SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  }
  ~ComApartmentScope() {
    if (initialized_) uninitialize_();
  }
  ComApartmentScope(const ComApartmentScope&) = delete;
  ComApartmentScope& operator=(const ComApartmentScope&) = delete;

 private:
  decltype(&CoUninitialize) uninitialize_ = nullptr;
  bool initialized_ = false;
};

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
  const ComApartmentScope com;
  // Nothing is told to the user if no handler opens the address.
  (void)ActiveShellExecute()(nullptr, "open", address.Data(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace tintora
