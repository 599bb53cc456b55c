// Window-level commands: unloading, moving, handles, the tray icon and its
// menu, the message loop and the end of the program.
#include <string_view>
#include <vector>

#include "platform/forms/event_dispatch.h"
#include "platform/forms/event_suppression.h"
#include "platform/forms/forms.h"
#include "platform/forms/message_pump.h"
#include "platform/forms/window_classes.h"
#include "platform/pictures/icons.h"
#include "platform/shell/popup_menu.h"
#include "platform/win/private_messages.h"

namespace tintora::forms {

namespace {

constexpr int kTrayIconWidth = 16;
constexpr int kTrayIconFallbackWidth = 32;

void MoveTo(HWND hwnd, std::optional<int> left, std::optional<int> top, std::optional<int> width,
            std::optional<int> height) {
  // A form's window is top-level (owned at most): its place is in screen
  // coordinates, as MoveWindow takes it.
  RECT rect;
  GetWindowRect(hwnd, &rect);
  const int current_width = rect.right - rect.left;
  const int current_height = rect.bottom - rect.top;
  const int new_left = left.value_or(rect.left);
  const int new_top = top.value_or(rect.top);
  const int new_width = width && *width != -1 ? *width : current_width;
  const int new_height = height && *height != -1 ? *height : current_height;
  if (new_left == rect.left && new_top == rect.top && new_width == current_width &&
      new_height == current_height) {
    return;  // already there: nothing is moved or repainted
  }
  MoveWindow(hwnd, new_left, new_top, new_width, new_height, TRUE);
}

}  // namespace

void UnloadWindow(const Form& window) {
  WindowState& state = RequireWindow(window);
  state.unload_pending = true;
  PostMessageW(state.hwnd, kUnloadWindowMessage, 0, 0);
}

bool IsWindowCreated(const Form& window) {
  WindowState* state = FindWindowState(window);
  return state && IsWindow(state->hwnd);
}

void MoveWindowTo(const Form& window, std::optional<int> left, std::optional<int> top,
                  std::optional<int> width, std::optional<int> height) {
  MoveTo(RequireWindow(window).hwnd, left, top, width, height);
}

HWND GetWindowHandle(const Form& window, const char* control) {
  if (!control) return RequireWindow(window).hwnd;
  return RequireControl(window, control).hwnd;
}

void SetTrayIcon(const Form& window, ByteSpan icon_file, TextView tip) {
  WindowState& state = RequireWindow(window);
  Icon icon;
  if (!icon_file.empty()) {
    icon = MakeIconFromFile(icon_file, kTrayIconWidth);
    if (!icon) icon = MakeIconFromFile(icon_file, kTrayIconFallbackWidth);
  }
  state.tray.Set(state.hwnd, std::move(icon), tip);
}

void PopupTrayMenu(const Form& window, const char* menu_item) {
  WindowState& state = RequireWindow(window);
  std::vector<const ControlDescription*> menu;
  for (const ControlState& control : state.controls) {
    if (control.description->kind == ControlKind::MenuItem) menu.push_back(control.description);
  }
  std::size_t parent = menu.size();
  for (std::size_t i = 0; i < menu.size(); ++i) {
    if (menu_item && std::string_view(menu[i]->name) == menu_item) parent = i;
  }
  if (parent == menu.size()) return;  // not an item of this window
  const int level = menu[parent]->menu_level;
  std::vector<PopupMenuItem> items;
  for (std::size_t i = parent + 1; i < menu.size() && menu[i]->menu_level > level; ++i) {
    // Only the direct sub-items; the forms have no deeper levels.
    if (menu[i]->menu_level != level + 1) continue;
    if (menu[i]->flags & kHidden) continue;
    items.push_back(PopupMenuItem{menu[i]->text, kFirstMenuCommand + static_cast<UINT>(i), false,
                                  (menu[i]->flags & kDisabled) != 0});
  }
  if (items.empty()) return;  // an item without sub-items
  PopupMenuAtCursor(state.hwnd, items.data(), items.size());
}

void ExitProgram(int exit_code) {
  SuppressEventsForGood();
  // Handles first: destroying a window forgets its state (and an owner takes
  // its owned windows with it).
  std::vector<HWND> windows;
  for (WindowState* state : LoadedWindows()) windows.push_back(state->hwnd);
  for (HWND hwnd : windows) {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  ExitProcess(static_cast<UINT>(exit_code));
}

int RunProgram(const Form& startup_window) {
  if (!LoadWindow(startup_window)) return 0;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) ProcessMessage(message);
  return static_cast<int>(message.wParam);
}

}  // namespace tintora::forms
