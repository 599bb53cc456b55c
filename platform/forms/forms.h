// The forms layer: loads windows from form descriptions, addresses their
// controls by window and name, reads and writes properties, and delivers
// events one at a time to the handlers that a form binds.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "core/byte_span.h"
#include "core/text.h"
#include "platform/forms/form_description.h"

namespace tintora::forms {

// Property tags: SetProperty(MainWindow, "时钟1", TimerPeriod, 100).
struct VisibleProperty {};
struct AlwaysOnTopProperty {};
struct MousePointerProperty {};
struct BackColorProperty {};
struct PictureProperty {};
struct ContentProperty {};
struct CaptionProperty {};
struct CheckedProperty {};
struct CurrentSelectionProperty {};
struct TimerPeriodProperty {};
inline constexpr VisibleProperty Visible{};
inline constexpr AlwaysOnTopProperty AlwaysOnTop{};
inline constexpr MousePointerProperty MousePointer{};
inline constexpr BackColorProperty BackColor{};
inline constexpr PictureProperty Picture{};
inline constexpr ContentProperty Content{};
inline constexpr CaptionProperty Caption{};
inline constexpr CheckedProperty Checked{};
inline constexpr CurrentSelectionProperty CurrentSelection{};
inline constexpr TimerPeriodProperty TimerPeriod{};

// Window properties.
bool GetProperty(const Form& window, VisibleProperty);
void SetProperty(const Form& window, VisibleProperty, bool visible);
void SetProperty(const Form& window, AlwaysOnTopProperty, bool on_top);

// Control properties. Addressing a control that is not loaded is a misuse
// that ends the program.
void SetProperty(const Form& window, const char* control, MousePointerProperty,
                 ByteSpan cursor_file);
void SetProperty(const Form& window, const char* control, BackColorProperty, std::int32_t color);
void SetProperty(const Form& window, const char* control, PictureProperty, ByteSpan image_file);
Text GetProperty(const Form& window, const char* control, ContentProperty);
void SetProperty(const Form& window, const char* control, ContentProperty, TextView text);
Text GetProperty(const Form& window, const char* control, CaptionProperty);
void SetProperty(const Form& window, const char* control, CaptionProperty, TextView text);
bool GetProperty(const Form& window, const char* control, CheckedProperty);
int GetProperty(const Form& window, const char* control, CurrentSelectionProperty);
void SetProperty(const Form& window, const char* control, TimerPeriodProperty, int period_ms);

// Commands.
bool LoadWindow(const Form& window, const Form* owner = nullptr);
void UnloadWindow(const Form& window);
bool IsWindowCreated(const Form& window);
void MoveWindowTo(const Form& window, std::optional<int> left, std::optional<int> top,
                  std::optional<int> width = std::nullopt,
                  std::optional<int> height = std::nullopt);
HWND GetWindowHandle(const Form& window, const char* control = nullptr);
[[noreturn]] void ExitProgram(int exit_code);

// Notification-area icon of a window: the icon file's bytes (empty removes
// the icon) and its tip.
void SetTrayIcon(const Form& window, ByteSpan icon_file = {}, TextView tip = TextView());
// Shows the sub-items of a top-level menu item of the window at the pointer.
void PopupTrayMenu(const Form& window, const char* menu_item);

// Runs action(argument) now, or, when asked from inside an action that it
// runs (a load's waiting messages run other handlers inside the caller's),
// right after that one, in the order asked: each runs to its end before the
// next begins.
void RunInTurn(void (*action)(int), int argument);

// Loads the start-up window and runs the message loop while any window of
// the program exists. Returns the loop's exit code.
int RunProgram(const Form& startup_window);

}  // namespace tintora::forms
