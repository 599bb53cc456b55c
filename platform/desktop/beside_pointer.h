// Where a window goes to stand beside the pointer, on the pointer's monitor.
#pragma once

#include <optional>

namespace tintora {

// A place in the program's own (DPI-unaware) screen coordinates.
struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// Where the top-left corner of a window of the given size (the program's
// pixels) goes so that it stands `offset` logical pixels of the pointer's
// monitor right of and below the hot spot, as the screen shows it; nothing
// when the system cannot report the pointer.
//
// Why not the pointer's own position plus the offset: in a DPI-unaware
// program's coordinates, monitors of different scale do not meet where they
// meet on the screen, so a corner just past the pointer there can land on
// another monitor, far from the pointer. The place is worked out in physical
// pixels and turned into the program's coordinates through the monitor that
// Windows will scale the window by: the one that holds most of it.
std::optional<ScreenPoint> CornerBesidePointer(int offset, int width, int height);

}  // namespace tintora
