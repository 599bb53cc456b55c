// How the layer handles one queued message: mouse events are offered to the
// control they are addressed to before the message is dispatched.
#pragma once

#include <windows.h>

namespace tintora::forms {

void ProcessMessage(MSG& message);
// Dispatches every message already waiting in the thread's queue. A WM_QUIT
// found there is posted again for the loop. While a pop-up menu is open it
// stops at the first mouse or keyboard message: the menu's own modal loop
// reads those, and a click taken from under it would be lost.
void DispatchWaitingMessages();

// Marks the time a pop-up menu of the layer is open.
class PopupMenuOpen {
 public:
  PopupMenuOpen();
  ~PopupMenuOpen();
  PopupMenuOpen(const PopupMenuOpen&) = delete;
  PopupMenuOpen& operator=(const PopupMenuOpen&) = delete;
};

}  // namespace tintora::forms
