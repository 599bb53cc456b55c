// Tintora: a colour picker that lives in the notification area.
#include <windows.h>

#include "platform/forms/forms.h"
#include "ui/main_window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return tintora::forms::RunProgram(tintora::MainWindow);
}
