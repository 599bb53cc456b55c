#include "platform/shell/popup_menu.h"

#include "platform/win/gbk.h"

namespace tintora {

namespace {

// Owns a menu made with CreatePopupMenu.
class PopupMenu {
 public:
  PopupMenu() : menu_(CreatePopupMenu()) {}
  ~PopupMenu() {
    if (menu_) (void)DestroyMenu(menu_);  // nothing left to do if it fails
  }
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;
  HMENU Get() const { return menu_; }

 private:
  HMENU menu_;
};

// How far left of and above the pointer the menu's top right corner lies.
constexpr int kMenuOffset = 5;

bool IsSeparator(TextView caption) { return caption.Length() == 1 && caption.Data()[0] == '-'; }

void AppendItem(HMENU menu, const PopupMenuItem& item) {
  if (IsSeparator(item.caption)) {
    (void)AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);  // a missing line is harmless
    return;
  }
  UINT flags = MF_STRING;
  if (item.checked) flags |= MF_CHECKED;
  if (item.grayed) flags |= MF_GRAYED;
  const WideText caption = WideFromGbk(item.caption);
  (void)AppendMenuW(menu, flags, item.command_id, caption.CStr());  // a missing item is harmless
}

}  // namespace

void PopupMenuAtCursor(HWND window, const PopupMenuItem* items, std::size_t count) {
  PopupMenu menu;
  if (!menu.Get()) return;
  for (std::size_t i = 0; i < count; ++i) AppendItem(menu.Get(), items[i]);

  POINT pointer{};
  (void)GetCursorPos(&pointer);  // a failure leaves the menu at the screen's corner
  // The menu takes the keyboard and closes on a click elsewhere only while
  // its owner is the foreground window, which a window behind a tray icon
  // (often hidden) usually is not.
  (void)SetForegroundWindow(window);
  (void)TrackPopupMenu(menu.Get(), TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON,
                       pointer.x - kMenuOffset, pointer.y - kMenuOffset, 0, window, nullptr);
  // Without a message posted to the owner after the menu closes, the next
  // pop-up menu from the notification area closes at once (KB135788).
  (void)PostMessageW(window, WM_NULL, 0, 0);
}

}  // namespace tintora
