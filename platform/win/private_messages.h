// The window messages the layer defines for itself.
#pragma once

#include <windows.h>

namespace tintora {

// Notifications of a window's notification-area icon (lParam: mouse message).
constexpr UINT kTrayNotifyMessage = WM_APP + 0x64;
// Deferred destruction of a window whose unload is pending.
constexpr UINT kUnloadWindowMessage = WM_APP + 0x65;
// To the layer's hidden window: deliver the user's actions held back while
// windows were created.
constexpr UINT kDeliverHeldActionsMessage = WM_APP + 0x66;
// A label's feedback: raised as its FeedbackEvent (wParam, lParam); the hotkey
// service sends it with (identifier, 0).
constexpr UINT kLabelFeedbackMessage = WM_APP + 0x75;

}  // namespace tintora
