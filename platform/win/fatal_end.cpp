#include "platform/win/fatal_end.h"

namespace tintora {

void EndAtOnce(FatalEnd why) {
  // Terminating the current process does not return; the loop only tells the
  // compiler so.
  for (;;) (void)TerminateProcess(GetCurrentProcess(), static_cast<UINT>(why));
}

}  // namespace tintora
