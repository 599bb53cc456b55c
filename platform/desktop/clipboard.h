// Plain text on the clipboard.
#pragma once

#include "core/text.h"

namespace tintora {

// Replaces the clipboard's contents with exactly the text's bytes as CF_TEXT
// (an empty text leaves an empty clipboard text). When another program keeps
// the clipboard open, nothing changes; it gives up within about 100 ms.
void SetClipboardText(TextView text);

}  // namespace tintora
