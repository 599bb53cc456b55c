// Plain text on the clipboard.
#pragma once

#include "core/text.h"

namespace tintora {

// Replaces the clipboard's contents with exactly the text's bytes as CF_TEXT
// (an empty text leaves an empty clipboard text). When another program holds
// the clipboard open, nothing changes and it returns at once.
void SetClipboardText(TextView text);

}  // namespace tintora
