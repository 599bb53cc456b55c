// The floating preview window of quick mode: its form and handlers.
#pragma once

#include "platform/forms/forms.h"

namespace tintora {

extern const forms::Form PreviewWindow;

void OnPreviewWindowCreated(forms::Event& event);
// Get: samples the colour under the pointer into the preview.
void OnPreviewGetTick(forms::Event& event);
// move: keeps the window beside the pointer.
void OnPreviewMoveTick(forms::Event& event);

}  // namespace tintora
