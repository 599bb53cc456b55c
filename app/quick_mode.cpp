// Quick mode: on and off by F3 or by 按钮7 (and its menu item). Its state is
// 按钮7's caption.
#include "app/app_handlers.h"
#include "app/program_state.h"
#include "platform/desktop/hotkey.h"
#include "ui/main_window.h"
#include "ui/preview_window.h"

namespace tintora {

namespace {

constexpr const char* kQuickModeOff = "F3 开始";
constexpr const char* kQuickModeOn = "F3 结束";
constexpr int kNoModifiers = 0;
constexpr int kF3 = VK_F3;

bool QuickModeIsOn() {
  const Text caption = forms::GetProperty(MainWindow, "按钮7", forms::Caption);
  return CompareText(caption, kQuickModeOff) != 0;
}

HWND MainWindowHandle() { return forms::GetWindowHandle(MainWindow); }

void UnregisterQuickModeHotkey() { UnregisterHotkey(MainWindowHandle(), HotkeyId()); }

void ReRegister() {
  UnregisterQuickModeHotkey();
  HotkeyId() = RegisterQuickModeHotkey();
}

void StartSampling() {
  forms::SetProperty(MainWindow, "时钟1", forms::TimerPeriod, kSamplingPeriodMs);
}

void StopSampling() { forms::SetProperty(MainWindow, "时钟1", forms::TimerPeriod, 0); }

void ClosePreview() {
  if (forms::IsWindowCreated(PreviewWindow)) forms::UnloadWindow(PreviewWindow);
}

enum class TogglePath : int { kHotkey, kButton };

void ToggleByHotkey() {
  if (!QuickModeIsOn()) {
    StartSampling();
    // Owned by the main window: no taskbar button, kept in front of it.
    (void)forms::LoadWindow(PreviewWindow, &MainWindow);
    forms::SetProperty(MainWindow, "按钮7", forms::Caption, kQuickModeOn);
    ReRegister();
  } else {
    StopSampling();
    ClosePreview();
    AutoCopy();
    forms::SetProperty(MainWindow, "按钮7", forms::Caption, kQuickModeOff);
    ReRegister();
  }
}

void ToggleByButton() {
  if (!QuickModeIsOn()) {
    StartSampling();
    (void)forms::LoadWindow(PreviewWindow);
    forms::SetProperty(MainWindow, "按钮7", forms::Caption, kQuickModeOn);
  } else {
    StopSampling();
    UnregisterQuickModeHotkey();
    ClosePreview();
    AutoCopy();
    forms::SetProperty(MainWindow, "按钮7", forms::Caption, kQuickModeOff);
    HotkeyId() = RegisterQuickModeHotkey();
  }
}

void RunToggle(int path) {
  if (static_cast<TogglePath>(path) == TogglePath::kHotkey) {
    ToggleByHotkey();
  } else {
    ToggleByButton();
  }
}

// A toggle's LoadWindow first runs the handlers of the messages waiting: an
// F3 auto-repeat or a second click would start a second toggle inside the
// first, before it has written the caption, and both would turn quick mode
// on. Run in turn, each press toggles once.
void Toggle(TogglePath path) { forms::RunInTurn(RunToggle, static_cast<int>(path)); }

}  // namespace

int RegisterQuickModeHotkey() {
  return RegisterHotkey(MainWindowHandle(), forms::GetWindowHandle(MainWindow, "标签1"),
                        kNoModifiers, kF3);
}

void OnHotkeyFeedback(forms::Event& event) {
  // A press queued under an identifier since replaced carries the old one,
  // and is ignored; one that came while the preview was being created was
  // current then, and counts.
  if (event.Arg(0) != HotkeyId() && !event.HeldBack()) return;
  Toggle(TogglePath::kHotkey);
}

void OnQuickModeButtonClick(forms::Event&) { Toggle(TogglePath::kButton); }

void OnScreenPickChosen(forms::Event& event) { OnQuickModeButtonClick(event); }

}  // namespace tintora
