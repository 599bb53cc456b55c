#include "platform/desktop/hotkey.h"

#include "platform/win/private_messages.h"

namespace tintora {
namespace {

constexpr int kIdentifierBase = 33000;
constexpr int kFirstIdentifier = kIdentifierBase + 1;

// The service's whole state; one window thread uses it, so no locking.
struct HotkeyService {
  int counter = 0;
  int last_issued = 0;
  // Registrations not yet balanced by an unregistration, failed ones
  // included, so that the subclass leaves with the last unregistration.
  int outstanding = 0;
  HWND label = nullptr;
  HWND subclassed_window = nullptr;
  WNDPROC saved_procedure = nullptr;
};

HotkeyService& Service() {
  static HotkeyService service;
  return service;
}

UINT ModifierFlags(int modifiers) {
  // The program's own numbering differs from the MOD_ flags (1 Ctrl,
  // 2 Shift, 4 Alt); other values are taken as MOD_ flags already.
  switch (modifiers) {
    case 1:
      return MOD_CONTROL;
    case 2:
      return MOD_SHIFT;
    case 4:
      return MOD_ALT;
    case 3:
      return MOD_CONTROL | MOD_SHIFT;
    case 5:
      return MOD_CONTROL | MOD_ALT;
    case 6:
      return MOD_SHIFT | MOD_ALT;
    default:
      return static_cast<UINT>(modifiers);
  }
}

LRESULT CALLBACK HotkeySubclassProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

void Subclass(HWND window) {
  HotkeyService& service = Service();
  // The program's windows are Unicode; the W call keeps them so, and the
  // procedure handed back is one CallWindowProcW can call.
  const LONG_PTR previous =
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HotkeySubclassProcedure));
  if (!previous) return;  // not a window of this process: nothing was changed
  service.subclassed_window = window;
  service.saved_procedure = reinterpret_cast<WNDPROC>(previous);
}

void RemoveSubclass() {
  HotkeyService& service = Service();
  if (!service.saved_procedure) return;
  // The window keeps whatever procedure it gets back; the result, our own
  // subclass procedure, is of no use.
  (void)SetWindowLongPtrW(service.subclassed_window, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(service.saved_procedure));
  service.subclassed_window = nullptr;
  service.saved_procedure = nullptr;
}

void NotifyLabel(int identifier) {
  // Sent, not posted: the label's handler runs, and may register anew,
  // before the press goes on to the window.
  (void)SendMessageW(Service().label, kLabelFeedbackMessage, static_cast<WPARAM>(identifier), 0);
}

void OnHotkey(WPARAM identifier) {
  // The bound is read again at every step, since a handler may issue new
  // identifiers while its notification is being delivered.
  for (int candidate = kFirstIdentifier; candidate <= Service().last_issued; ++candidate) {
    if (static_cast<WPARAM>(candidate) == identifier) NotifyLabel(candidate);
  }
}

LRESULT ForwardToWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The procedure saved at this moment: a handler that unregistered and
  // registered again inside the notification has saved a new one.
  WNDPROC next = Service().saved_procedure;
  if (!next) {
    // Unregistered inside the notification and not registered again: the
    // window's own procedure is back on it.
    next = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    if (next == &HotkeySubclassProcedure) next = nullptr;
  }
  if (!next) return DefWindowProcW(window, message, wparam, lparam);
  return CallWindowProcW(next, window, message, wparam, lparam);
}

LRESULT CALLBACK HotkeySubclassProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_HOTKEY) OnHotkey(wparam);
  if (message == WM_NCDESTROY && window == Service().subclassed_window) {
    // The window goes away: hand it its own procedure for its last message,
    // so that a later registration can subclass the next window.
    WNDPROC own = Service().saved_procedure;
    RemoveSubclass();
    return CallWindowProcW(own, window, message, wparam, lparam);
  }
  return ForwardToWindowProcedure(window, message, wparam, lparam);
}

}  // namespace

int RegisterHotkey(HWND window, HWND label, int modifiers, int key_code) {
  HotkeyService& service = Service();
  service.label = label;
  const UINT flags = ModifierFlags(modifiers);
  if (!service.saved_procedure) Subclass(window);
  ++service.outstanding;
  ++service.counter;
  const int identifier = kIdentifierBase + service.counter;
  service.last_issued = identifier;
  if (!RegisterHotKey(window, identifier, flags, static_cast<UINT>(key_code))) return 0;
  return identifier;
}

void UnregisterHotkey(HWND window, int identifier) {
  HotkeyService& service = Service();
  // Fails for 0 and for stale identifiers, which is harmless.
  (void)UnregisterHotKey(window, identifier);
  --service.outstanding;
  if (service.outstanding == 0) RemoveSubclass();
}

}  // namespace tintora
