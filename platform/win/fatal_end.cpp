#include "platform/win/fatal_end.h"

namespace tintora {

namespace {
LastStep g_last_step = nullptr;
}  // namespace

void SetLastStepBeforeFatalEnd(LastStep step) { g_last_step = step; }

void EndAtOnce(FatalEnd why) {
  // Taken once: a step that itself ends fatally goes straight on to the end.
  if (const LastStep step = g_last_step) {
    g_last_step = nullptr;
    step();
  }
  // Terminating the current process does not return; the loop only tells the
  // compiler so.
  for (;;) (void)TerminateProcess(GetCurrentProcess(), static_cast<UINT>(why));
}

}  // namespace tintora
