#include "platform/desktop/thread_dpi_awareness.h"

#include "platform/desktop/thread_dpi_awareness_internals.h"
#include "platform/win/system_function.h"

namespace tintora {
namespace {

ThreadDpiSwitch FindSystemThreadDpiSwitch() {
  // Looked up at run time: Windows 7 lacks the call (Windows 10 1607 added
  // it), and a direct import would stop the program from starting there.
  return SystemFunction<ThreadDpiSwitch>(GetModuleHandleW(L"user32.dll"),
                                         "SetThreadDpiAwarenessContext");
}

ThreadDpiSwitch& ActiveSwitch() {
  static ThreadDpiSwitch active = SystemThreadDpiSwitch();
  return active;
}

}  // namespace

ThreadDpiSwitch SystemThreadDpiSwitch() {
  static const ThreadDpiSwitch system_switch = FindSystemThreadDpiSwitch();
  return system_switch;
}

ThreadDpiSwitch ReplaceThreadDpiSwitchForTesting(ThreadDpiSwitch replacement) {
  ThreadDpiSwitch previous = ActiveSwitch();
  ActiveSwitch() = replacement;
  return previous;
}

PhysicalPixelsScope::PhysicalPixelsScope() : switch_(ActiveSwitch()) {
  if (!switch_) return;
  // V2 exists from Windows 10 1703 on; before that the call refuses it
  // (returns null, nothing changed) and the first per-monitor mode does the
  // same job for reading pixels.
  previous_ = switch_(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  if (!previous_) previous_ = switch_(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
}

PhysicalPixelsScope::~PhysicalPixelsScope() {
  // The result is the per-monitor context set above, of no further use.
  if (previous_) (void)switch_(previous_);
}

}  // namespace tintora
