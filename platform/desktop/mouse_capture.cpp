#include "platform/desktop/mouse_capture.h"

namespace tintora {

// The previous capture window SetCapture returns is not needed.
void CaptureMouse(HWND window) { (void)SetCapture(window); }

// Fails only when nothing is captured, which leaves nothing to do.
void ReleaseMouse() { (void)ReleaseCapture(); }

}  // namespace tintora
