#include "tests/platform/pump_messages.h"

namespace tintora::test {

bool PumpMessagesUntil(const std::function<bool()>& condition, DWORD timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      (void)TranslateMessage(&message);
      (void)DispatchMessageW(&message);
    }
    if (condition()) return true;
    if (GetTickCount64() >= deadline) return false;
    // Sleeps until a message arrives or a short while has passed, so that
    // conditions that change without a message are seen too.
    (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace tintora::test
