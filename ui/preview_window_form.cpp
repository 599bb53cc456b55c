// The form of the preview window.
#include "ui/preview_window.h"
#include "ui/ui_fonts.h"

namespace tintora {

namespace {

using forms::ControlKind;
using forms::EventKind;
using forms::kCentred;
using forms::kDisabled;
using forms::kHidden;

constexpr std::int32_t kWhite = 0xFFFFFF;

// A table: each control on a line or two, as the form lists them.
// clang-format off
const forms::ControlDescription kControls[] = {
    {.name = "Tips", .kind = ControlKind::TransparentLabel, .parent = "Color", .left = 11,
     .top = 56, .width = 64, .height = 16, .text = "", .flags = kCentred, .font = &kUiFont},
    {.name = "透明标签1", .kind = ControlKind::TransparentLabel, .parent = "Color", .left = 11,
     .top = 71, .width = 64, .height = 16, .text = "F3键结束", .flags = kCentred,
     .font = &kSmallUiFont},
    {.name = "标签3", .kind = ControlKind::Label, .parent = "Color", .left = 0, .top = 0,
     .width = 40, .height = 24, .flags = kHidden | kDisabled},
    {.name = "move", .kind = ControlKind::Timer, .timer_period = 1},
    {.name = "Get", .kind = ControlKind::Timer, .timer_period = 0},
    {.name = "Color", .kind = ControlKind::PictureBox, .left = 0, .top = 0, .width = 86,
     .height = 86, .back_color = kWhite},
};
// clang-format on

const forms::EventBinding kBindings[] = {
    {nullptr, EventKind::WindowCreated, OnPreviewWindowCreated},
    {"Get", EventKind::TimerTick, OnPreviewGetTick},
    {"move", EventKind::TimerTick, OnPreviewMoveTick},
};

}  // namespace

const forms::Form PreviewWindow = {
    .name = "PreviewWindow",
    .window = {.title = "",
               .width = 86,
               .height = 86,
               // No frame, and disabled: it takes no mouse or keyboard input.
               .style = WS_POPUP | WS_DISABLED,
               .visible = true,
               .always_on_top = true,
               .show_in_taskbar = true},
    .controls = kControls,
    .control_count = sizeof kControls / sizeof kControls[0],
    .bindings = kBindings,
    .binding_count = sizeof kBindings / sizeof kBindings[0],
};

}  // namespace tintora
