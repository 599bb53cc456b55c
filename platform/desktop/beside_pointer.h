// Keeping a window beside the pointer, on the pointer's own monitor.
#pragma once

#include <windows.h>

namespace tintora {

// Moves `window`'s top-left corner `offset` logical pixels right of and below
// the pointer's hot spot, in the scale of the monitor the pointer is on, and
// leaves its size alone. The place is worked out in physical pixels: in a
// DPI-unaware program's coordinates, monitors of different scale do not meet
// where they meet on the screen, and a corner just past the pointer there can
// land on another monitor. Nothing is moved when the window already stands
// there, nor when the system cannot report the pointer.
void PlaceBesidePointer(HWND window, int offset);

// The monitor's DPI (96 at 100 %); the system's where the monitors cannot
// differ (Windows before 8.1).
UINT MonitorDpi(HMONITOR monitor);

}  // namespace tintora
