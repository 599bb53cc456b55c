#include "platform/forms/reentry.h"

#include <cstddef>
#include <deque>

#include "platform/forms/event_dispatch.h"
#include "platform/forms/event_suppression.h"
#include "platform/forms/forms.h"
#include "platform/forms/message_pump.h"
#include "platform/forms/window_classes.h"
#include "platform/win/private_messages.h"

namespace tintora::forms {

namespace {

// Past these bounds (a key held through a load of seconds) an action is
// dropped, as the keyboard drops repeats nobody reads.
constexpr std::size_t kMaxHeldActions = 64;
constexpr std::size_t kMaxWaitingRuns = 64;

struct HeldAction {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

struct HeldActions {
  std::deque<HeldAction> actions;
  bool delivery_posted = false;
};
HeldActions g_held;

struct WaitingRun {
  void (*action)(int);
  int argument;
};

struct RunsInTurn {
  bool running = false;
  std::size_t count = 0;
  WaitingRun waiting[kMaxWaitingRuns] = {};
};
RunsInTurn g_runs;

// What a user does, as opposed to what the layer's own calls cause.
bool IsUserAction(UINT message) {
  return message == WM_CLOSE || message == WM_COMMAND || message == kTrayNotifyMessage ||
         message == kLabelFeedbackMessage || message == WM_CAPTURECHANGED;
}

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

// The next waiting message, taken from the queue unless it is input that
// must wait: for the load to end (rule 2) or for the menu or move/size loop
// that reads it (rule 3). Windows hands out posted messages before input, so
// stopping at input leaves nothing posted behind it.
bool TakeWaitingMessage(MSG& message) {
  if (!InnermostCreation() && !InMenuOrMoveSizeLoop())
    return PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) || IsInput(message.message)) return false;
  return PeekMessageW(&message, message.hwnd, message.message, message.message, PM_REMOVE) != FALSE;
}

void DeliverHeldActions() {
  g_held.delivery_posted = false;
  // Taken one at a time: a handler among them may load a window, which
  // holds more and asks for another delivery once it is over.
  while (!g_held.actions.empty() && !InnermostCreation()) {
    const HeldAction action = g_held.actions.front();
    g_held.actions.pop_front();
    const HeldBackDelivery delivery;
    // Its answer went to the sender long ago; a window gone since takes none.
    (void)SendMessageW(action.hwnd, action.message, action.wparam, action.lparam);
  }
}

}  // namespace

bool HoldIfUserAction(const Form& form, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  const WindowCreation* creation = InnermostCreation();
  if (!IsUserAction(message) || ProgramExiting() || !creation || &creation->form() == &form)
    return false;
  if (g_held.actions.size() < kMaxHeldActions)
    g_held.actions.push_back(HeldAction{hwnd, message, wparam, lparam});
  return true;
}

void ScheduleHeldActions() {
  if (InnermostCreation() || g_held.actions.empty() || g_held.delivery_posted) return;
  // Posted, not run here: the handler that started the load finishes first.
  g_held.delivery_posted =
      PostMessageW(HiddenOwnerWindow(), kDeliverHeldActionsMessage, 0, 0) != FALSE;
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

LRESULT CALLBACK HiddenWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kDeliverHeldActionsMessage) return DefWindowProcW(hwnd, message, wparam, lparam);
  DeliverHeldActions();
  return 0;
}

void RunInTurn(void (*action)(int), int argument) {
  if (g_runs.running) {
    if (g_runs.count < kMaxWaitingRuns)
      g_runs.waiting[g_runs.count++] = WaitingRun{action, argument};
    return;
  }
  g_runs.running = true;
  action(argument);
  // The count is read at every step: a waiting run's own load may add more.
  for (std::size_t next = 0; next < g_runs.count; ++next)
    g_runs.waiting[next].action(g_runs.waiting[next].argument);
  g_runs.count = 0;
  g_runs.running = false;
}

}  // namespace tintora::forms
