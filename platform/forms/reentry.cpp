#include "platform/forms/reentry.h"

#include <deque>

#include "platform/forms/message_pump.h"

namespace tintora::forms {

namespace {

WindowCreation* g_innermost_creation = nullptr;
bool g_exiting = false;

struct HeldAction {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
std::deque<HeldAction> g_held;

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// The thread asks Windows rather than counting the loops it starts itself:
// the system menu and a title-bar drag run loops the layer never sees.
bool InMenuOrMoveSizeLoop() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetCurrentThreadId(), &info)) return false;
  return (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_INMOVESIZE)) != 0;
}

// The next waiting message, taken from the queue unless it is input that a
// menu or move/size loop must read itself.
bool TakeWaitingMessage(MSG& message) {
  if (!InMenuOrMoveSizeLoop()) return PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) || IsInput(message.message)) return false;
  return PeekMessageW(&message, message.hwnd, message.message, message.message, PM_REMOVE) != FALSE;
}

}  // namespace

WindowCreation::WindowCreation(const Form& form) : form_(form), outer_(g_innermost_creation) {
  g_innermost_creation = this;
}

WindowCreation::~WindowCreation() { g_innermost_creation = outer_; }

bool HoldUserAction(const Form& form, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (g_exiting || !g_innermost_creation || &g_innermost_creation->form_ == &form) return false;
  g_held.push_back(HeldAction{hwnd, message, wparam, lparam});
  return true;
}

void DeliverHeldActions() {
  // Taken one at a time: a handler among them may load a window and so hold,
  // or deliver, more.
  while (!g_held.empty()) {
    const HeldAction action = g_held.front();
    g_held.pop_front();
    // Its answer went to the sender long ago; a window gone since takes none.
    (void)SendMessageW(action.hwnd, action.message, action.wparam, action.lparam);
  }
}

void DispatchWaitingMessages() {
  MSG message;
  while (TakeWaitingMessage(message)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    ProcessMessage(message);
  }
}

bool EventsSuppressed() { return g_exiting || g_innermost_creation != nullptr; }

void SuppressEventsForGood() { g_exiting = true; }

bool ProgramExiting() { return g_exiting; }

}  // namespace tintora::forms
