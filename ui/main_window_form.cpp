// The form of the main window: its settings, controls, menu and bindings.
#include "app/app_handlers.h"
#include "ui/main_window.h"
#include "ui/ui_fonts.h"

namespace tintora {

namespace {

using forms::ControlKind;
using forms::EventKind;
using forms::kCentred;
using forms::kDisabled;
using forms::kHidden;
using forms::kTabStop;

// Shared by all six value boxes (red, Green, Blue, Hex, Dec, Rgb). Read-only leaves their text to
// what OnSamplingTick writes, while it can still be selected and is what CopyField copies.
// ES_AUTOHSCROLL lets a text wider than the 96-pixel box scroll within it rather than stop at the
// edge.
constexpr DWORD kEditStyle = ES_AUTOHSCROLL | ES_CENTER | ES_READONLY;
// Used by all seven buttons: the six 复制 buttons beside the value boxes and 按钮7 in the 快速模式 group.
// BS_MULTILINE lets a caption wider than its button wrap onto another line, and BS_CENTER with
// BS_VCENTER centres it both ways.
constexpr DWORD kButtonStyle = BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE;
// BS_AUTOCHECKBOX makes each check box flip its own state on a click. OnAlwaysOnTopClick therefore
// only reads 选择框1, and AutoCopy reads 选择框2's current state without any handler bound to it.
// BS_VCENTER with BS_MULTILINE centres a caption that wraps, and 选择框2's 40-pixel height leaves
// room for two lines.
constexpr DWORD kCheckBoxStyle = BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER | BS_MULTILINE;

// The combo box is CBS_SORT, so it shows these sorted rather than in this order. "10" comes before
// "16", and digits before R, giving 10进制[DEC], 16进制[Hex], R,G,B[RGB]. AutoCopy compares the
// current selection with these positions 0, 1 and 2 through kCopyDec, kCopyHex and kCopyRgb.
// Adding or renaming an item can shift them, while reordering this array changes nothing.
const char* const kAutoCopyItems[] = {"16进制[Hex]", "10进制[DEC]", "R,G,B[RGB]"};

// A table: each control on a line or two, as the form lists them.
// clang-format off
const forms::ControlDescription kControls[] = {
    {.name = "标签1", .kind = ControlKind::Label, .left = 24, .top = 0, .width = 16, .height = 24,
     .text = "", .flags = kHidden},
    {.name = "透明标签9", .kind = ControlKind::TransparentLabel, .parent = "分组框1", .left = 22,
     .top = 47, .width = 53, .height = 20, .text = "热键[No]", .font = &kUiFont},
    {.name = "按钮7", .kind = ControlKind::Button, .parent = "分组框1", .left = 8, .top = 20,
     .width = 72, .height = 24, .text = "F3 开始", .flags = kTabStop, .style = kButtonStyle,
     .font = &kUiFont},
    {.name = "分组框1", .kind = ControlKind::GroupBox, .left = 337, .top = 125, .width = 89,
     .height = 69, .text = "快速模式", .style = BS_GROUPBOX | BS_CENTER, .font = &kUiFont},
    {.name = "组合框1", .kind = ControlKind::ComboBox, .left = 333, .top = 73, .width = 95,
     .height = 20, .flags = kTabStop, .style = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL,
     .font = &kUiFont, .items = kAutoCopyItems, .item_count = 3, .selected = 1,
     .dropped_height = 160},
    {.name = "选择框2", .kind = ControlKind::CheckBox, .left = 344, .top = 31, .width = 75,
     .height = 40, .text = "自动复制色值", .flags = kTabStop, .style = kCheckBoxStyle,
     .font = &kUiFont},
    {.name = "选择框1", .kind = ControlKind::CheckBox, .left = 344, .top = 8, .width = 75,
     .height = 24, .text = "窗口置顶", .flags = kTabStop, .style = kCheckBoxStyle,
     .font = &kUiFont},
    {.name = "透明标签8", .kind = ControlKind::TransparentLabel, .left = 104, .top = 169,
     .width = 72, .height = 24, .text = "R,G,B[RGB]：", .font = &kUiFont},
    {.name = "Rgb", .kind = ControlKind::EditBox, .left = 180, .top = 169, .width = 96,
     .height = 24, .text = "", .flags = kTabStop, .style = kEditStyle,
     .ex_style = WS_EX_CLIENTEDGE, .font = &kUiFont},
    {.name = "按钮6", .kind = ControlKind::Button, .left = 280, .top = 168, .width = 48,
     .height = 26, .text = "复制", .flags = kTabStop, .style = kButtonStyle, .font = &kUiFont},
    {.name = "透明标签7", .kind = ControlKind::TransparentLabel, .left = 104, .top = 137,
     .width = 72, .height = 24, .text = "10进制[Dec]：", .font = &kUiFont},
    {.name = "Dec", .kind = ControlKind::EditBox, .left = 180, .top = 137, .width = 96,
     .height = 24, .text = "", .flags = kTabStop, .style = kEditStyle,
     .ex_style = WS_EX_CLIENTEDGE, .font = &kUiFont},
    {.name = "按钮5", .kind = ControlKind::Button, .left = 280, .top = 136, .width = 48,
     .height = 26, .text = "复制", .flags = kTabStop, .style = kButtonStyle, .font = &kUiFont},
    {.name = "按钮4", .kind = ControlKind::Button, .left = 280, .top = 103, .width = 48,
     .height = 26, .text = "复制", .flags = kTabStop, .style = kButtonStyle, .font = &kUiFont},
    {.name = "按钮3", .kind = ControlKind::Button, .left = 280, .top = 71, .width = 48,
     .height = 26, .text = "复制", .flags = kTabStop, .style = kButtonStyle, .font = &kUiFont},
    {.name = "按钮2", .kind = ControlKind::Button, .left = 280, .top = 39, .width = 48,
     .height = 26, .text = "复制", .flags = kTabStop, .style = kButtonStyle, .font = &kUiFont},
    {.name = "按钮1", .kind = ControlKind::Button, .left = 280, .top = 7, .width = 48,
     .height = 26, .text = "复制", .flags = kTabStop, .style = kButtonStyle, .font = &kUiFont},
    {.name = "Hex", .kind = ControlKind::EditBox, .left = 180, .top = 104, .width = 96,
     .height = 24, .text = "", .flags = kTabStop, .style = kEditStyle,
     .ex_style = WS_EX_CLIENTEDGE, .font = &kUiFont},
    {.name = "透明标签6", .kind = ControlKind::TransparentLabel, .left = 104, .top = 104,
     .width = 72, .height = 24, .text = "16进制[Hex]：", .font = &kUiFont},
    {.name = "透明标签5", .kind = ControlKind::TransparentLabel, .parent = "颜色", .left = 7,
     .top = 77, .width = 64, .height = 17, .text = "预览", .flags = kCentred, .font = &kUiFont},
    {.name = "透明标签4", .kind = ControlKind::TransparentLabel, .parent = "取色窗口", .left = 7,
     .top = 54, .width = 64, .height = 32, .text = "拖动以取色", .flags = kDisabled,
     .font = &kUiFont},
    {.name = "Blue", .kind = ControlKind::EditBox, .left = 180, .top = 72, .width = 96,
     .height = 24, .text = "", .flags = kTabStop, .style = kEditStyle,
     .ex_style = WS_EX_CLIENTEDGE, .font = &kUiFont},
    {.name = "透明标签3", .kind = ControlKind::TransparentLabel, .left = 104, .top = 72,
     .width = 72, .height = 24, .text = "蓝色[Blue]：", .font = &kUiFont},
    {.name = "透明标签2", .kind = ControlKind::TransparentLabel, .left = 104, .top = 40,
     .width = 72, .height = 24, .text = "绿色[Green]：", .font = &kUiFont},
    {.name = "Green", .kind = ControlKind::EditBox, .left = 180, .top = 40, .width = 96,
     .height = 24, .text = "", .flags = kTabStop, .style = kEditStyle,
     .ex_style = WS_EX_CLIENTEDGE, .font = &kUiFont},
    {.name = "颜色", .kind = ControlKind::PictureBox, .left = 8, .top = 96, .width = 80,
     .height = 97, .style = WS_BORDER},
    {.name = "red", .kind = ControlKind::EditBox, .left = 180, .top = 8, .width = 96,
     .height = 24, .text = "", .flags = kTabStop, .style = kEditStyle,
     .ex_style = WS_EX_CLIENTEDGE, .font = &kUiFont},
    {.name = "透明标签1", .kind = ControlKind::TransparentLabel, .left = 104, .top = 8,
     .width = 72, .height = 24, .text = "红色[Red]：", .font = &kUiFont},
    {.name = "时钟1", .kind = ControlKind::Timer, .timer_period = 0},
    {.name = "取色窗口", .kind = ControlKind::PictureBox, .left = 8, .top = 8, .width = 80,
     .height = 80, .style = WS_BORDER},
    // The menu: its only top-level item is hidden, so the window shows no
    // menu bar; the items under it are the tray icon's pop-up menu.
    {.name = "TrayMenu", .kind = ControlKind::MenuItem, .text = "操作", .flags = kHidden,
     .menu_level = 0},
    {.name = "屏幕取色", .kind = ControlKind::MenuItem, .text = "屏幕取色", .menu_level = 1},
    {.name = "主界面", .kind = ControlKind::MenuItem, .text = "主界面", .menu_level = 1},
    {.name = "更新", .kind = ControlKind::MenuItem, .text = "更新 提取码:[k7mw]", .menu_level = 1},
    {.name = "退出", .kind = ControlKind::MenuItem, .text = "退出", .menu_level = 1},
};
// clang-format on

const forms::EventBinding kBindings[] = {
    {nullptr, EventKind::WindowCreated, OnMainWindowCreated},
    {nullptr, EventKind::CloseRequest, OnMainWindowCloseRequest},
    {nullptr, EventKind::TrayIconEvent, OnMainWindowTrayIconEvent},
    {"取色窗口", EventKind::LeftButtonDown, OnPickBoxLeftButtonDown},
    {"取色窗口", EventKind::LeftButtonUp, OnPickBoxLeftButtonUp},
    {"取色窗口", EventKind::CaptureLost, OnPickBoxCaptureLost},
    {"时钟1", EventKind::TimerTick, OnSamplingTick},
    {"按钮1", EventKind::Click, OnCopyRedClick},
    {"按钮2", EventKind::Click, OnCopyGreenClick},
    {"按钮3", EventKind::Click, OnCopyBlueClick},
    {"按钮4", EventKind::Click, OnCopyHexClick},
    {"按钮5", EventKind::Click, OnCopyDecClick},
    {"按钮6", EventKind::Click, OnCopyRgbClick},
    {"选择框1", EventKind::Click, OnAlwaysOnTopClick},
    {"按钮7", EventKind::Click, OnQuickModeButtonClick},
    {"标签1", EventKind::FeedbackEvent, OnHotkeyFeedback},
    {"屏幕取色", EventKind::MenuItemChosen, OnScreenPickChosen},
    {"主界面", EventKind::MenuItemChosen, OnMainScreenChosen},
    {"更新", EventKind::MenuItemChosen, OnUpdateChosen},
    {"退出", EventKind::MenuItemChosen, OnExitChosen},
};

}  // namespace

// The counts come from sizeof, so a row added to kControls or kBindings needs no other edit.
// Controls are reached by name in kBindings and in the handlers' GetProperty and SetProperty
// calls, so renaming one, such as 时钟1 or 组合框1, means changing every such string. The style has no
// WS_THICKFRAME or WS_MAXIMIZEBOX, so the 437 by 234 window keeps its size. 时钟1 is listed with
// period 0, the value FinishDrag writes to stop it, so no sampling runs until something gives it a
// period, as OnPickBoxLeftButtonDown does.
const forms::Form MainWindow = {
    .name = "MainWindow",
    .window = {.title = "Tintora",
               .width = 437,
               .height = 234,
               .style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS,
               .visible = true,
               .always_on_top = false,
               .show_in_taskbar = true},
    .controls = kControls,
    .control_count = sizeof kControls / sizeof kControls[0],
    .bindings = kBindings,
    .binding_count = sizeof kBindings / sizeof kBindings[0],
};

}  // namespace tintora
