// Mouse capture: all mouse input goes to one window of this thread.
#pragma once

#include <windows.h>

namespace tintora {

void CaptureMouse(HWND window);
void ReleaseMouse();

}  // namespace tintora
