// The copy buttons, auto-copy and the always-on-top option.
#include "platform/desktop/clipboard.h"
#include "ui/main_window.h"

namespace tintora {

namespace {

// The auto-copy list as it shows, sorted.
constexpr int kCopyDec = 0;
constexpr int kCopyHex = 1;
constexpr int kCopyRgb = 2;

bool AutoCopyChooses(int selection) {
  return forms::GetProperty(MainWindow, "选择框2", forms::Checked) &&
         forms::GetProperty(MainWindow, "组合框1", forms::CurrentSelection) == selection;
}

}  // namespace

void CopyField(const char* edit_box) {
  // What the box shows now, not a fresh reading; an empty box empties the
  // clipboard's text.
  const Text text = forms::GetProperty(MainWindow, edit_box, forms::Content);
  SetClipboardText(text);
}

void AutoCopy() {
  if (AutoCopyChooses(kCopyDec)) CopyField("Dec");
  if (AutoCopyChooses(kCopyHex)) CopyField("Hex");
  if (AutoCopyChooses(kCopyRgb)) CopyField("Rgb");
}

void OnCopyRedClick(forms::Event&) { CopyField("red"); }
void OnCopyGreenClick(forms::Event&) { CopyField("Green"); }
void OnCopyBlueClick(forms::Event&) { CopyField("Blue"); }
void OnCopyHexClick(forms::Event&) { CopyField("Hex"); }
void OnCopyDecClick(forms::Event&) { CopyField("Dec"); }
void OnCopyRgbClick(forms::Event&) { CopyField("Rgb"); }

void OnAlwaysOnTopClick(forms::Event&) {
  // The check box has already toggled itself when its click arrives.
  forms::SetProperty(MainWindow, forms::AlwaysOnTop,
                     forms::GetProperty(MainWindow, "选择框1", forms::Checked));
}

}  // namespace tintora
