// Form descriptions: the data from which the layer creates a window and its
// controls, and the table that binds their events to the program's handlers.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace tintora::forms {

enum class ControlKind {
  MenuItem,
  EditBox,
  PictureBox,
  GroupBox,
  Label,
  Button,
  CheckBox,
  ComboBox,
  Timer,
  TransparentLabel,
};

enum class EventKind {
  WindowCreated,
  CloseRequest,
  TrayIconEvent,
  LeftButtonDown,
  LeftButtonUp,
  Click,
  MenuItemChosen,
  TimerTick,
  FeedbackEvent,
  // The control lost the mouse capture it held (WM_CAPTURECHANGED).
  CaptureLost,
};

struct Form;

// What a handler receives. A handler that returns a value calls Return();
// one that does not leaves HasResult() false, which is not the same as false.
class Event {
 public:
  Event(const Form& window, const char* control, EventKind kind)
      : window_(window), control_(control), kind_(kind) {}

  const Form& Window() const { return window_; }
  // The control's name in its form; null when the window raised the event.
  const char* Control() const { return control_; }
  EventKind Kind() const { return kind_; }
  std::int32_t Arg(int index) const { return args_[index]; }
  void SetArg(int index, std::int32_t value) { args_[index] = value; }

  void Return(std::int32_t value) {
    has_result_ = true;
    result_ = value;
  }
  bool HasResult() const { return has_result_; }
  std::int32_t Result() const { return result_; }
  // A returned false: the only answer that refuses a close or swallows a click.
  bool ReturnedFalse() const { return has_result_ && result_ == 0; }

  // True when the action behind the event came while a window was being
  // created and was held back until the load was over: it is judged as of
  // when it came (a hotkey's identifier replaced since was current then).
  bool HeldBack() const { return held_back_; }
  void MarkHeldBack() { held_back_ = true; }

 private:
  const Form& window_;
  const char* control_;
  EventKind kind_;
  std::int32_t args_[5] = {};
  bool has_result_ = false;
  std::int32_t result_ = 0;
  bool held_back_ = false;
};

using Handler = void (*)(Event& event);

struct EventBinding {
  const char* control;  // null: the window itself
  EventKind event;
  Handler handler;
};

struct FontDescription {
  const char* face;  // GBK
  int height;        // LOGFONT height: negative for a character height
  int weight;
  BYTE charset;
  BYTE out_precision;
  BYTE clip_precision;
  BYTE quality;
  BYTE pitch_and_family;
};

// Control flags of a form.
enum ControlFlag : unsigned {
  kHidden = 1u << 0,
  kDisabled = 1u << 1,
  kTabStop = 1u << 2,
  kCentred = 1u << 3,  // transparent labels: centred horizontally
};

// Colour value standing for the system's button-face colour.
constexpr std::int32_t kButtonFaceColor = static_cast<std::int32_t>(0xFF000000u);

struct ControlDescription {
  const char* name = nullptr;  // unique within its form
  ControlKind kind = ControlKind::Label;
  const char* parent = nullptr;  // null: the window
  int left = 0, top = 0, width = 0, height = 0;
  const char* text = nullptr;  // start text or caption, GBK
  unsigned flags = 0;
  // Window style and extended style bits of this control beyond WS_CHILD,
  // WS_VISIBLE, WS_DISABLED and WS_TABSTOP, which the flags give.
  DWORD style = 0;
  DWORD ex_style = 0;
  const FontDescription* font = nullptr;  // null: the default GUI font
  // Picture boxes: the colour they start with.
  std::int32_t back_color = kButtonFaceColor;
  // Combo boxes: items in stored order, the index selected after filling,
  // and the height of the control with its list dropped down.
  const char* const* items = nullptr;
  int item_count = 0;
  int selected = -1;
  int dropped_height = 0;
  // Timers: the period the form gives (0: stopped).
  int timer_period = 0;
  // Menu items: 0 for a top-level item, one more per sub-level.
  int menu_level = 0;
};

struct WindowDescription {
  const char* title = "";     // GBK
  int width = 0, height = 0;  // outer size
  DWORD style = 0;
  DWORD ex_style = 0;
  bool visible = true;
  bool always_on_top = false;
  bool show_in_taskbar = true;
  // The window is placed centred on the primary screen when created.
};

struct Form {
  const char* name;
  WindowDescription window;
  const ControlDescription* controls;
  std::size_t control_count;
  const EventBinding* bindings;
  std::size_t binding_count;
};

}  // namespace tintora::forms
