// The fonts of the two forms.
#pragma once

#include "platform/forms/form_description.h"

namespace tintora {

// 微软雅黑 at a character height of 12 pixels (9 points at 96 dpi), GB2312.
// The LOGFONT fields in their order.
// clang-format off
inline constexpr forms::FontDescription kUiFont = {
    "微软雅黑", -12, FW_NORMAL, GB2312_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
    DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS};
// clang-format on
// The same face at 10 pixels, for the hint of the preview window.
// clang-format off
inline constexpr forms::FontDescription kSmallUiFont = {
    "微软雅黑", -10, FW_NORMAL, GB2312_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
    DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS};
// clang-format on

}  // namespace tintora
