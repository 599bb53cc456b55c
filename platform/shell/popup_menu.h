// A flat list of menu items shown as a pop-up menu at the pointer.
#pragma once

#include <windows.h>

#include <cstddef>

#include "core/text.h"

namespace tintora {

struct PopupMenuItem {
  TextView caption;  // GBK; "-" makes a separator
  UINT command_id;
  bool checked;
  bool grayed;
};

// Shows the menu with its top right corner 5 pixels left of and above the
// pointer and returns when it closes. A chosen item reaches `window` as
// WM_COMMAND with its id afterwards, from the queue.
void PopupMenuAtCursor(HWND window, const PopupMenuItem* items, std::size_t count);

}  // namespace tintora
