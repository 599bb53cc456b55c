// How the layer handles one queued message: mouse events are offered to the
// control they are addressed to before the message is dispatched.
#pragma once

#include <windows.h>

namespace tintora::forms {

void ProcessMessage(MSG& message);

}  // namespace tintora::forms
