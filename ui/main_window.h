// The main window: its form and the handlers that the form binds here.
#pragma once

#include "platform/forms/forms.h"

namespace tintora {

extern const forms::Form MainWindow;

// Drag-to-pick on 取色窗口, sampled by 时钟1.
void OnPickBoxLeftButtonDown(forms::Event& event);
void OnPickBoxLeftButtonUp(forms::Event& event);
void OnPickBoxCaptureLost(forms::Event& event);
void OnSamplingTick(forms::Event& event);

// Copying and the window options.
void OnCopyRedClick(forms::Event& event);
void OnCopyGreenClick(forms::Event& event);
void OnCopyBlueClick(forms::Event& event);
void OnCopyHexClick(forms::Event& event);
void OnCopyDecClick(forms::Event& event);
void OnCopyRgbClick(forms::Event& event);
void OnAlwaysOnTopClick(forms::Event& event);

// The copy of one edit box's text to the clipboard, and the copy made when
// a pick ends.
void CopyField(const char* edit_box);
void AutoCopy();

}  // namespace tintora
