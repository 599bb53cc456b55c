#include "platform/desktop/shell_open.h"

#include <windows.h>
#include <shellapi.h>

namespace tintora {

void OpenUrl(TextView address) {
  // Nothing is told to the user if no handler opens the address.
  (void)ShellExecuteA(nullptr, "open", address.Data(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace tintora
