// Handlers of the main window that belong to the program as a whole:
// start-up, quick mode and the notification-area icon.
#pragma once

#include "platform/forms/forms.h"

namespace tintora {

// Start-up: single instance, eyedropper, tray icon, F3.
void OnMainWindowCreated(forms::Event& event);

// Quick mode: F3 through 标签1's feedback, 按钮7, and "屏幕取色".
void OnHotkeyFeedback(forms::Event& event);
void OnQuickModeButtonClick(forms::Event& event);
void OnScreenPickChosen(forms::Event& event);
// Registers F3 for the main window with 标签1 as its receiver.
int RegisterQuickModeHotkey();

// The notification-area icon, its menu and closing to the tray.
void AddTrayIcon();
void OnMainWindowTrayIconEvent(forms::Event& event);
void OnMainWindowCloseRequest(forms::Event& event);
void OnMainScreenChosen(forms::Event& event);
void OnUpdateChosen(forms::Event& event);
void OnExitChosen(forms::Event& event);

}  // namespace tintora
