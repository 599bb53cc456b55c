// The layer's own window classes and the procedures behind them.
#pragma once

#include <windows.h>

#include "platform/forms/window_state.h"

namespace tintora::forms {

inline constexpr wchar_t kFormWindowClass[] = L"TintoraForm";
inline constexpr wchar_t kPictureBoxClass[] = L"TintoraPictureBox";
inline constexpr wchar_t kLabelClass[] = L"TintoraLabel";
inline constexpr wchar_t kTransparentLabelClass[] = L"TintoraTransparentLabel";
inline constexpr wchar_t kTimerClass[] = L"TintoraTimer";
inline constexpr wchar_t kHiddenOwnerClass[] = L"TintoraHiddenOwner";

// Menu items reach their window as WM_COMMAND with 20000 + their position in
// the form's list of menu items.
inline constexpr UINT kFirstMenuCommand = 20000;
inline constexpr UINT kMenuCommandLimit = 57600;

// Registers the classes once per process.
void RegisterWindowClasses();

LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK PictureBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK TransparentLabelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK TimerWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The hidden window's: it delivers the actions that loads held back (reentry.cpp).
LRESULT CALLBACK HiddenWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Group boxes are standard buttons; subclassed so that the notifications and
// colour queries of the controls inside them reach the form window.
void SubclassGroupBox(HWND group_box);

// The state of the control `hwnd` of a loaded form.
ControlState* ControlOf(HWND hwnd);

// The window's rectangle in the client coordinates of `other`
// (HWND_DESKTOP: in screen coordinates).
RECT WindowRectIn(HWND window, HWND other);

// A container that has painted itself (without WS_CLIPCHILDREN) has painted
// over its transparent labels too; they are invalidated so they draw their
// text again on top of the fresh background.
void InvalidateTransparentChildren(HWND container, const RECT& dirty);

// The invisible window that owns forms kept off the taskbar.
HWND HiddenOwnerWindow();

}  // namespace tintora::forms
