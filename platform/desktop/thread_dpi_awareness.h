// Per-monitor DPI awareness of the calling thread for one scope.
//
// The program declares no DPI awareness, so on a monitor scaled above 100 %
// Windows hands it virtualised pointer coordinates and a virtualised screen
// DC, and GetPixel misses the pixel under the pointer. Inside this scope the
// thread sees physical pixels; the windows themselves stay DPI-unaware.
#pragma once

#include <windows.h>

namespace tintora {

// The shape of SetThreadDpiAwarenessContext.
using ThreadDpiSwitch = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);

class PhysicalPixelsScope {
 public:
  PhysicalPixelsScope();
  ~PhysicalPixelsScope();
  PhysicalPixelsScope(const PhysicalPixelsScope&) = delete;
  PhysicalPixelsScope& operator=(const PhysicalPixelsScope&) = delete;

  // Whether the thread sees physical pixels now.
  bool Switched() const { return previous_ != nullptr; }

 private:
  // The context to put back; null when no switch was made (Windows 7 and 8
  // have no per-thread awareness, and the call may refuse both contexts).
  DPI_AWARENESS_CONTEXT previous_ = nullptr;
  // The call that made the switch, kept so the same one undoes it.
  ThreadDpiSwitch switch_ = nullptr;
};

}  // namespace tintora
