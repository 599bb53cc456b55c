// Drag-to-pick: a press on the eyedropper starts sampling, the release (or a
// lost capture) ends it; 时钟1's tick samples for drags and quick mode alike.
#include "app/program_state.h"
#include "core/color_sample.h"
#include "platform/desktop/mouse_capture.h"
#include "platform/desktop/screen_sampling.h"
#include "ui/main_window.h"
#include "ui/resources/embedded_pictures.h"

namespace tintora {

namespace {

constexpr const char* kPickBox = "取色窗口";

// True while the release handler gives the capture back itself, so that the
// capture change it causes does not end the drag a second time.
bool g_releasing_capture = false;

void SetField(const char* edit_box, const Text& text) {
  forms::SetProperty(MainWindow, edit_box, forms::Content, text);
}

void FinishDrag() {
  forms::SetProperty(MainWindow, kPickBox, forms::Picture, EyedropperCursor());
  forms::SetProperty(MainWindow, "时钟1", forms::TimerPeriod, 0);
  AutoCopy();
}

}  // namespace

void OnPickBoxLeftButtonDown(forms::Event&) {
  CaptureMouse(forms::GetWindowHandle(MainWindow, kPickBox));
  forms::SetProperty(MainWindow, kPickBox, forms::Picture, BlankPicture());
  // A timer that already runs at this period (quick mode) keeps its pace.
  forms::SetProperty(MainWindow, "时钟1", forms::TimerPeriod, kSamplingPeriodMs);
}

void OnPickBoxLeftButtonUp(forms::Event&) {
  g_releasing_capture = true;
  ReleaseMouse();
  g_releasing_capture = false;
  FinishDrag();
}

// The system took the capture away mid-drag (Alt+Tab, a dialog, another
// window capturing): the release would never come, so the drag ends here.
void OnPickBoxCaptureLost(forms::Event&) {
  if (g_releasing_capture) return;
  FinishDrag();
}

void OnSamplingTick(forms::Event&) {
  ColorSample& sample = TheColorSample();
  ReadColorAtCursor(sample);
  UpdateColorValue(sample);
  forms::SetProperty(MainWindow, "颜色", forms::BackColor, sample.Value);
  SetField("red", ToDecimalText(sample.R));
  SetField("Green", ToDecimalText(sample.G));
  SetField("Blue", ToDecimalText(sample.B));
  SetField("Hex", ColorHexText(sample));
  SetField("Dec", ColorDecText(sample));
  SetField("Rgb", ColorRgbText(sample));
}

}  // namespace tintora
