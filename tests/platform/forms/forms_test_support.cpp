/*
 * Defines two forms for the forms layer's tests, with handlers that append each event they get to
 * one process-wide list, and helpers that run the message loop. A test sets g_close_answer before
 * a close is requested, loads a form, then pumps with PumpUntil until the event it expects appears
 * in Events() or CountEvents. It calls EnsureUnloaded so the next test starts without the window.
 * Nothing here clears the list, so entries pile up across tests unless a test clears it.
 */
#include "tests/platform/forms/forms_test_support.h"

#include <cstring>

#include "platform/forms/message_pump.h"

namespace tintora::forms::testing {

namespace {

// Copies the event into a Recorded entry stamped with the steady-clock time. A null control name,
// meaning an event of the window itself, is stored as an empty string.
void Record(Event& event) {
  Recorded r{event.Kind(),
             &event.Window(),
             event.Control() ? event.Control() : "",
             {event.Arg(0), event.Arg(1), event.Arg(2)},
             std::chrono::steady_clock::now()};
  Events().push_back(r);
}

void OnClose(Event& event) {
  Record(event);
  // Only a non-negative g_close_answer is returned, so -1 leaves the event without an answer.
  if (g_close_answer >= 0) event.Return(g_close_answer);
}

void OnFeedback(Event& event) {
  Record(event);
  // Answers only when the first argument is 42. A test can then tell an answered feedback event
  // (4242 back) from one the handler saw but left unanswered.
  if (event.Arg(0) == 42) event.Return(4242);
}

// Not in alphabetical order, so the combo's sorting style has something to reorder.
const char* const kItems[] = {"b", "c", "a"};
// Named by two controls, as a form's one UI font is by most of its controls.
// clang-format off
const FontDescription kSharedFont = {"Tahoma", -12, FW_NORMAL, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH};
// clang-format on

// A table: each control on a line or two, as the form lists them.
// clang-format off
const ControlDescription kControls[] = {
    {.name = "edit", .kind = ControlKind::EditBox, .left = 10, .top = 10, .width = 100,
     .height = 24, .text = "", .flags = kTabStop, .style = ES_AUTOHSCROLL | ES_READONLY,
     .ex_style = WS_EX_CLIENTEDGE, .font = &kSharedFont},
    {.name = "caption", .kind = ControlKind::TransparentLabel, .parent = "box", .left = 4,
     .top = 4, .width = 150, .height = 30, .text = "热键[No]"},
    {.name = "box", .kind = ControlKind::PictureBox, .left = 10, .top = 40, .width = 200,
     .height = 60, .back_color = 0x0000FF},
    {.name = "button", .kind = ControlKind::Button, .left = 120, .top = 10, .width = 60,
     .height = 24, .text = "F3 开始", .flags = kTabStop, .style = BS_PUSHBUTTON,
     .font = &kSharedFont},
    {.name = "check", .kind = ControlKind::CheckBox, .left = 190, .top = 10, .width = 60,
     .height = 24, .text = "check", .flags = kTabStop, .style = BS_AUTOCHECKBOX},
    {.name = "combo", .kind = ControlKind::ComboBox, .left = 10, .top = 110, .width = 100,
     .height = 20, .style = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, .items = kItems,
     .item_count = 3, .selected = 7, .dropped_height = 120},
    {.name = "empty_combo", .kind = ControlKind::ComboBox, .left = 120, .top = 110, .width = 100,
     .height = 20, .style = CBS_DROPDOWNLIST, .dropped_height = 120},
    {.name = "label", .kind = ControlKind::Label, .flags = kHidden},
    {.name = "timer", .kind = ControlKind::Timer},
    {.name = "fast", .kind = ControlKind::Timer},
    {.name = "Menu", .kind = ControlKind::MenuItem, .text = "menu", .flags = kHidden},
    {.name = "first", .kind = ControlKind::MenuItem, .text = "first", .menu_level = 1},
    {.name = "second", .kind = ControlKind::MenuItem, .text = "second", .menu_level = 1},
};

// Window-wide bindings have a null control name, and each of the others names a row of kControls.
// The two timers are bound separately so their ticks can be told apart by control name.
const EventBinding kBindings[] = {
    {nullptr, EventKind::WindowCreated, Record},
    {nullptr, EventKind::CloseRequest, OnClose},
    {nullptr, EventKind::TrayIconEvent, Record},
    {"timer", EventKind::TimerTick, Record},
    {"fast", EventKind::TimerTick, Record},
    {"button", EventKind::Click, Record},
    {"check", EventKind::Click, Record},
    {"label", EventKind::FeedbackEvent, OnFeedback},
    {"box", EventKind::LeftButtonDown, Record},
    {"box", EventKind::LeftButtonUp, Record},
    {"box", EventKind::CaptureLost, Record},
    {"second", EventKind::MenuItemChosen, Record},
};
// clang-format on

const EventBinding kOtherBindings[] = {
    {nullptr, EventKind::WindowCreated, Record},
};

}  // namespace

// -1 by default, so OnClose answers nothing until a test sets it.
int g_close_answer = -1;

// A function-local static, so the list exists before any handler first records, and every form and
// test in the process shares it.
std::vector<Recorded>& Events() {
  static std::vector<Recorded> events;
  return events;
}

// A null control counts the kind across every control and the window. An empty string counts only
// window-level events, because Record stores those with an empty name.
int CountEvents(EventKind kind, const char* control) {
  int count = 0;
  for (const Recorded& r : Events()) {
    if (r.kind == kind && (!control || r.control == control)) ++count;
  }
  return count;
}

// The counts are derived from the arrays, so adding a row to kControls or kBindings needs no other
// edit.
const Form TestForm = {
    .name = "TestForm",
    .window = {.title = "Forms test",
               .width = 320,
               .height = 200,
               .style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
               .visible = true},
    .controls = kControls,
    .control_count = sizeof kControls / sizeof kControls[0],
    .bindings = kBindings,
    .binding_count = sizeof kBindings / sizeof kBindings[0],
};

// Has no controls and only a WindowCreated binding, so loading it records exactly one kind of
// event.
const Form OtherForm = {
    .name = "OtherForm",
    // As the preview: always on top, with a taskbar button when it has no owner.
    .window = {.title = "",
               .width = 86,
               .height = 86,
               .style = WS_POPUP,
               .visible = true,
               .always_on_top = true},
    .controls = nullptr,
    .control_count = 0,
    .bindings = kOtherBindings,
    .binding_count = 1,
};

// The deadline is checked only after done fails, so a predicate that already holds returns true
// even with a zero timeout. At the deadline done is asked once more, so a message handled in the
// last pass still counts. An empty queue is waited on for at most 10 ms rather than spun on.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return done();
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ProcessMessage(message);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

// The predicate never holds, so the loop runs the whole ms and handles every message that arrives
// meanwhile.
void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

// After destroying, it pumps until the layer stops reporting the window, waiting at most the
// default 5000 ms. If no window exists, nothing is destroyed and the pump returns at once.
void EnsureUnloaded(const Form& form) {
  if (IsWindowCreated(form)) {
    DestroyWindow(GetWindowHandle(form));
  }
  PumpUntil([&] { return !IsWindowCreated(form); });
}

}  // namespace tintora::forms::testing
