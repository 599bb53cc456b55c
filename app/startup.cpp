// The main window's created handler: the program's start-up, in order.
#include "app/app_handlers.h"
#include "app/program_state.h"
#include "platform/desktop/single_instance.h"
#include "platform/shell/message_box.h"
#include "ui/main_window.h"
#include "ui/resources/embedded_pictures.h"

namespace tintora {

namespace {
constexpr const char* kAlreadyRunning = "Tintora已经运行了\r\n\r\n您其实可以去看看系统托盘";
constexpr int kInformationOk = MB_ICONINFORMATION | MB_OK;
}  // namespace

void OnMainWindowCreated(forms::Event&) {
  // A copy that fails to claim the single instance shows the notice, then ends with exit code 0.
  if (!ClaimSingleInstance()) {
    ShowMessageBox(kAlreadyRunning, kInformationOk);
    forms::ExitProgram(0);
  }
  // The eyedropper picture serves as both the box's image and its mouse pointer.
  forms::SetProperty(MainWindow, "取色窗口", forms::Picture, EyedropperCursor());
  forms::SetProperty(MainWindow, "取色窗口", forms::MousePointer, EyedropperCursor());
  AddTrayIcon();
  // HotkeyId stays 0 when registration fails, which the label below reports as 热键[No]; quick-mode
  // toggles register it again later.
  HotkeyId() = RegisterQuickModeHotkey();
  forms::SetProperty(MainWindow, "透明标签9", forms::Caption,
                     HotkeyId() != 0 ? "热键[Yes]" : "热键[No]");
}

}  // namespace tintora
