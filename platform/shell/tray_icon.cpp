#include "platform/shell/tray_icon.h"

#include <cstring>

#include "platform/win/fatal_end.h"
#include "platform/win/private_messages.h"
#include "platform/win/system_function.h"

namespace tintora {

namespace {

bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// How many of the tip's bytes are kept: at most kTrayTipMaxBytes, less a
// lead byte whose trail byte the cut took away (the shell would show it as a
// stray character).
std::size_t KeptTipLength(TextView tip) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(tip.Data());
  const std::size_t length = tip.Length();
  std::size_t kept = 0;
  while (kept < length) {
    const std::size_t step = IsGbkLeadByte(bytes[kept]) && kept + 1 < length ? 2 : 1;
    if (kept + step > kTrayTipMaxBytes) break;
    kept += step;
  }
  return kept;
}

// The icon shown now, which a fatal end removes: the program shows one.
struct ShownIcon {
  ShellNotifyIconFunction notify = nullptr;
  HWND window = nullptr;
};
ShownIcon g_shown;

void RemoveShownIcon() {
  // From the stack alone: the memory may be what ran out.
  NOTIFYICONDATAA data;
  std::memset(&data, 0, sizeof data);
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = g_shown.window;
  data.uID = kTrayIconId;
  (void)g_shown.notify(NIM_DELETE, &data);  // the process ends whatever the shell says
}

}  // namespace

void TrayIcon::Set(HWND window, Icon new_icon, TextView tip) {
  tip_length_ = KeptTipLength(tip);
  std::memcpy(tip_, tip.Data(), tip_length_);
  if (icon_) {
    Notify(new_icon ? NIM_MODIFY : NIM_DELETE, window, new_icon.Get());
  } else if (new_icon) {
    AllowTaskbarCreated(window);
    Notify(NIM_ADD, window, new_icon.Get());
  }
  if (new_icon) {
    g_shown = ShownIcon{notify_, window};
    SetLastStepBeforeFatalEnd(RemoveShownIcon);
  } else if (g_shown.window == window) {
    g_shown = ShownIcon{};
    SetLastStepBeforeFatalEnd(nullptr);
  }
  // Only now, with the shell showing the new icon or none, may the old go.
  icon_ = std::move(new_icon);
  if (!icon_) tip_length_ = 0;
}

void TrayIcon::Remove(HWND window) { Set(window, Icon(), TextView()); }

void TrayIcon::OnTaskbarCreated(HWND window) {
  if (icon_) Notify(NIM_ADD, window, icon_.Get());
}

void TrayIcon::Notify(DWORD message, HWND window, HICON icon) const {
  NOTIFYICONDATAA data;
  std::memset(&data, 0, sizeof data);
  // The first layout of the record: every shell since Windows 95 takes it.
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = window;
  data.uID = kTrayIconId;
  std::memcpy(data.szTip, tip_, tip_length_);
  if (icon) {
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.hIcon = icon;
    data.uCallbackMessage = kTrayNotifyMessage;
  }
  // A refusing shell (no taskbar yet) is not reported; the program runs on.
  (void)notify_(message, &data);
}

// An elevated program gets no message from a program of lower integrity
// (user interface privilege isolation), and the shell that restarts and
// broadcasts TaskbarCreated is such a program: that one message is let
// through to the icon's window.
void TrayIcon::AllowTaskbarCreated(HWND window) const {
  // Not elevated, refused, or no such call: the message comes as before, or not at all.
  if (allow_message_) (void)allow_message_(window, TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
}

MessageFilterFunction SystemMessageFilter() {
  static const MessageFilterFunction filter = SystemFunction<MessageFilterFunction>(
      GetModuleHandleW(L"user32.dll"), "ChangeWindowMessageFilterEx");
  return filter;
}

UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

}  // namespace tintora
