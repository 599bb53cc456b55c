// The rules of re-entry, in one place. A handler's call into LoadWindow runs
// the message loop again, and so do the modal loops of menus, window moves
// and message boxes: other handlers run before the call returns. What may run
// then, what waits and what is held back:
//
// 1. Before a window is created, LoadWindow dispatches the messages already
//    waiting with events live: their handlers run inside the caller's. A
//    handler that must not run inside itself asks for RunInTurn (forms.h).
// 2. While a window and its controls are created and the messages that came
//    meanwhile are dispatched, events are suppressed (event_suppression.h).
//    Mouse and keyboard input stays in the queue: it reaches its handlers,
//    in order, once the load is over, so no press or release is lost. Those
//    events of the window being created are the load's own doing and are
//    dropped. A user's action aimed at another window (a close request, a
//    command from a control or menu, a hotkey's notification, a tray icon's
//    notification, a lost mouse capture) is held back. The message loop
//    delivers what is held, in order, once the outermost load is over: the
//    handler that started it has returned by then, unless it entered a modal
//    step or another load, which run other handlers anyway.
// 3. While the thread is in a menu or a move/size loop, a dispatch of waiting
//    messages leaves mouse and keyboard input alone: that loop reads it, and
//    a click or a button release taken from under it would be lost.
// 4. From the start of ExitProgram no event runs at all.
#pragma once

#include <windows.h>

#include "platform/forms/form_description.h"

namespace tintora::forms {

// Rule 2: true when `message`, a user's action aimed at `hwnd` (a window of
// `form` or one of its controls), came while another window is being
// created. It is then kept, and sent to `hwnd` again from the message loop.
bool HoldIfUserAction(const Form& form, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Rule 2: LoadWindow calls it when a load is over; once no window is being
// created any more, the loop is asked to deliver what is held.
void ScheduleHeldActions();

// Rules 1, 2 and 3: dispatches the messages waiting in the thread's queue. A
// WM_QUIT found there is posted again for the loop.
void DispatchWaitingMessages();

}  // namespace tintora::forms
