// Test-only access to the call that switches a thread's DPI awareness.
#pragma once

#include "platform/desktop/thread_dpi_awareness.h"

namespace tintora {

// SetThreadDpiAwarenessContext of user32, or null where it does not exist.
ThreadDpiSwitch SystemThreadDpiSwitch();

// Makes PhysicalPixelsScope use another switch (null: none, as on Windows 7)
// and returns the one used before.
ThreadDpiSwitch ReplaceThreadDpiSwitchForTesting(ThreadDpiSwitch replacement);

}  // namespace tintora
