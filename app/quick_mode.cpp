// Quick mode: on and off by F3 or by 按钮7 (and its menu item). Its state is
// 按钮7's caption.
#include <cstddef>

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

enum class TogglePath : unsigned char { kHotkey, kButton };

void RunToggle(TogglePath path);

// Toggles asked for while one runs. Its LoadWindow runs other handlers
// (rules 1 and 2 of platform/forms/reentry.h): an F3 auto-repeat or a second
// click would start a second toggle inside the first, before it has written
// the caption, and both would turn quick mode on. Such a press waits here and
// runs, in order, as soon as the toggle in progress has ended; each press
// toggles once.
constexpr std::size_t kMaxWaitingToggles = 64;
struct ToggleQueue {
  bool running = false;
  std::size_t count = 0;
  TogglePath waiting[kMaxWaitingToggles] = {};
};
ToggleQueue g_toggles;

void Toggle(TogglePath path) {
  if (g_toggles.running) {
    // Past the bound (a key held through a load of seconds) a press is
    // dropped, as the keyboard drops repeats nobody reads.
    if (g_toggles.count < kMaxWaitingToggles) g_toggles.waiting[g_toggles.count++] = path;
    return;
  }
  g_toggles.running = true;
  RunToggle(path);
  // The count is read at every step: a waiting toggle's own load may queue more.
  for (std::size_t next = 0; next < g_toggles.count; ++next) RunToggle(g_toggles.waiting[next]);
  g_toggles.count = 0;
  g_toggles.running = false;
}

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

void RunToggle(TogglePath path) {
  if (path == TogglePath::kHotkey) {
    ToggleByHotkey();
  } else {
    ToggleByButton();
  }
}

}  // namespace

int RegisterQuickModeHotkey() {
  return RegisterHotkey(MainWindowHandle(), forms::GetWindowHandle(MainWindow, "标签1"),
                        kNoModifiers, kF3);
}

void OnHotkeyFeedback(forms::Event& event) {
  // A press queued under an identifier since replaced carries the old one.
  if (event.Arg(0) != HotkeyId()) return;
  Toggle(TogglePath::kHotkey);
}

void OnQuickModeButtonClick(forms::Event&) { Toggle(TogglePath::kButton); }

void OnScreenPickChosen(forms::Event& event) { OnQuickModeButtonClick(event); }

}  // namespace tintora
