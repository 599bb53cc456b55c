// The notification-area icon: its menu, showing and hiding the main window,
// closing to the tray and the exit command.
#include "app/app_handlers.h"
#include "platform/desktop/shell_open.h"
#include "platform/shell/tray_notification.h"
#include "ui/main_window.h"
#include "ui/resources/embedded_pictures.h"
#include "version.h"

namespace tintora {

namespace {

constexpr const char* kTrayTip = "Tintora";
// The page where the current release is published.
constexpr const char* kUpdatePageUrl = TINTORA_HOMEPAGE_URL "/releases";

}  // namespace

void AddTrayIcon() { forms::SetTrayIcon(MainWindow, AppIcon(), kTrayTip); }

void OnMainWindowTrayIconEvent(forms::Event& event) {
  const int code = event.Arg(0);
  if (code == kTrayRightButtonUp) forms::PopupTrayMenu(MainWindow, "TrayMenu");
  if (code == kTrayLeftDoubleClick) {
    // A minimised window counts as shown; it comes back minimised.
    forms::SetProperty(MainWindow, forms::Visible, !forms::GetProperty(MainWindow, forms::Visible));
  }
}

void OnMainWindowCloseRequest(forms::Event& event) {
  // Closing only hides: the window, its timers, quick mode and the hotkey
  // live on behind the tray icon.
  forms::SetProperty(MainWindow, forms::Visible, false);
  event.Return(false);
}

void OnMainScreenChosen(forms::Event&) { forms::SetProperty(MainWindow, forms::Visible, true); }

void OnUpdateChosen(forms::Event&) { OpenUrl(kUpdatePageUrl); }

void OnExitChosen(forms::Event&) {
  // ExitProgram leaves tray icons to the shell, so the icon goes first.
  forms::SetTrayIcon(MainWindow);
  forms::ExitProgram(0);
}

}  // namespace tintora
