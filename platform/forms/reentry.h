// The rules of re-entry, in one place. A handler's call into LoadWindow runs
// the message loop again, and so do the modal loops of menus, window moves
// and message boxes: other handlers run before the call returns. What may run
// then, what waits and what is held back:
//
// 1. Before a window is created, LoadWindow dispatches the messages already
//    waiting with events live: their handlers run inside the caller's. (Quick
//    mode makes a toggle asked for meanwhile wait for the one in progress.)
// 2. While a window and its controls are created and the messages that came
//    meanwhile are dispatched, events are suppressed. Those of the window
//    being created are the load's own doing and are dropped. A user's action
//    aimed at another window (a close request, a command from a control or
//    menu, a hotkey, a tray icon's notification) is held back and delivered
//    again, in order, as soon as the load is over, when its handler can
//    answer it.
// 3. While the thread is in a menu or a move/size loop, a dispatch of waiting
//    messages leaves mouse and keyboard input alone: that loop reads it, and
//    a click or a button release taken from under it would be lost.
// 4. From the start of ExitProgram no event runs at all.
#pragma once

#include <windows.h>

#include "platform/forms/form_description.h"

namespace tintora::forms {

// Rule 2: the creation of `form`'s window, from construction to destruction.
// Creations nest; each holds back what is aimed at windows other than its own.
class WindowCreation {
 public:
  explicit WindowCreation(const Form& form);
  ~WindowCreation();
  WindowCreation(const WindowCreation&) = delete;
  WindowCreation& operator=(const WindowCreation&) = delete;

 private:
  friend bool HoldUserAction(const Form&, HWND, UINT, WPARAM, LPARAM);
  const Form& form_;
  WindowCreation* const outer_;
};

// Rule 2: true when `message`, a user's action aimed at a window of `form`,
// came while another window is being created; it is then kept, and sent to
// `hwnd` again by DeliverHeldActions.
bool HoldUserAction(const Form& form, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Sends the held-back actions again, oldest first, including any held while
// they run. LoadWindow calls it once the load is over, whatever its outcome.
void DeliverHeldActions();

// Rule 1 and 3: dispatches the messages waiting in the thread's queue. A
// WM_QUIT found there is posted again for the loop.
void DispatchWaitingMessages();

// Whether events are suppressed now (rules 2 and 4).
bool EventsSuppressed();
// Rule 4.
void SuppressEventsForGood();
bool ProgramExiting();

}  // namespace tintora::forms
