// System-wide hotkeys whose presses reach a label as its feedback message.
#pragma once

#include <windows.h>

namespace tintora {

// Registers key_code with the modifiers (1 Ctrl, 2 Shift, 4 Alt and their
// sums up to 6; other values are Windows MOD_ flags) for the window, and makes
// the label the receiver of kLabelFeedbackMessage (identifier, 0) for every
// hotkey press. Returns the new identifier (33001 or more, never reused), or
// 0 when Windows refuses the combination; an identifier is used up either way.
int RegisterHotkey(HWND window, HWND label, int modifiers, int key_code);

// Unregisters an identifier; 0 or a stale identifier does no harm. Every call
// balances one RegisterHotkey: after the last one the window's own procedure
// is back.
void UnregisterHotkey(HWND window, int identifier);

}  // namespace tintora
