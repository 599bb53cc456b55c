// A window's notification-area icon: identifier 100, notifications arrive at
// the window as kTrayNotifyMessage with the mouse message in lParam.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstddef>

#include "core/text.h"
#include "platform/win/gdi.h"

namespace tintora {

// The shell call behind every change; tests put a recorder in its place.
using ShellNotifyIconFunction = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAA data);
// ChangeWindowMessageFilterEx's signature.
using MessageFilterFunction = BOOL(WINAPI*)(HWND window, UINT message, DWORD action, void* status);

// ChangeWindowMessageFilterEx of user32, or null where it does not exist
// (Windows Vista): looked up at run time, so that the program starts there.
MessageFilterFunction SystemMessageFilter();

// Identifier of the icon among the icons of its window.
constexpr UINT kTrayIconId = 100;
// Bytes of a tip kept, the zero terminator not counted.
constexpr std::size_t kTrayTipMaxBytes = 62;

class TrayIcon {
 public:
  TrayIcon() = default;
  TrayIcon(ShellNotifyIconFunction notify, MessageFilterFunction allow_message)
      : notify_(notify), allow_message_(allow_message) {}
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  // Destroys the icon handle it holds but leaves the shell alone: removal is
  // the owner's explicit Remove (the window's destruction does it; an exit
  // without it leaves the icon showing until the shell notices).
  ~TrayIcon() = default;

  // Adds, changes or, without an icon, removes the window's icon. The old
  // icon handle is destroyed once the shell has the new state.
  void Set(HWND window, Icon new_icon, TextView tip);
  void Remove(HWND window);
  bool HasIcon() const { return static_cast<bool>(icon_); }

  // A restarted shell has forgotten every icon: add the current one again.
  void OnTaskbarCreated(HWND window);

 private:
  void Notify(DWORD message, HWND window, HICON icon) const;
  void AllowTaskbarCreated(HWND window) const;

  ShellNotifyIconFunction notify_ = &Shell_NotifyIconA;
  MessageFilterFunction allow_message_ = SystemMessageFilter();
  Icon icon_;
  // The tip as given, already cut to what the shell is handed.
  char tip_[kTrayTipMaxBytes] = {};
  std::size_t tip_length_ = 0;
};

// The message the shell broadcasts to top-level windows when the taskbar is
// (re)created.
UINT TaskbarCreatedMessage();

}  // namespace tintora
