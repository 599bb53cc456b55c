// The preview window's own behaviour: sampling and following the pointer.
#include "app/program_state.h"
#include "core/color_sample.h"
#include "platform/desktop/beside_pointer.h"
#include "platform/desktop/screen_sampling.h"
#include "ui/preview_window.h"

namespace tintora {

namespace {
// The window's corner stays this far right of and below the hot spot (in
// the pointer's monitor's logical pixels), so it never covers the pixel it
// samples.
constexpr int kPointerOffset = 5;
}  // namespace

void OnPreviewWindowCreated(forms::Event&) {
  forms::SetProperty(PreviewWindow, "Get", forms::TimerPeriod, kSamplingPeriodMs);
}

void OnPreviewGetTick(forms::Event&) {
  ColorSample& sample = TheColorSample();
  ReadColorAtCursor(sample);
  forms::SetProperty(PreviewWindow, "Color", forms::BackColor,
                     MakeColorValue(sample.R, sample.G, sample.B));
  const Text hex = ColorHexText(sample);
  forms::SetProperty(PreviewWindow, "Tips", forms::Caption, hex);
}

void OnPreviewMoveTick(forms::Event&) {
  const forms::WindowDescription& form = PreviewWindow.window;
  const std::optional<ScreenPoint> corner =
      CornerBesidePointer(kPointerOffset, form.width, form.height);
  if (corner) forms::MoveWindowTo(PreviewWindow, corner->x, corner->y);
}

}  // namespace tintora
