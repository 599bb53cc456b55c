// desktop_test_helper.exe: the other process of the desktop tests.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/desktop/hotkey.h"
#include "platform/desktop/single_instance.h"
#include "tests/platform/desktop/helper_protocol.h"

namespace tintora::test {
namespace {

struct Events {
  HANDLE ready = nullptr;
  HANDLE release = nullptr;
};

Events OpenEvents(const char* ready_name, const char* release_name) {
  return Events{OpenEventA(EVENT_MODIFY_STATE, FALSE, ready_name),
                OpenEventA(SYNCHRONIZE, FALSE, release_name)};
}

// Tells the test the object is held, then holds it until released.
void SignalReadyAndHold(const Events& events) {
  (void)SetEvent(events.ready);
  (void)WaitForSingleObject(events.release, kHoldTimeoutMs);  // a timeout ends the hold too
}

unsigned long HoldClipboard(const Events& events) {
  // Opened for a window: Wine lets a second opener in when both pass no
  // window, which would hold nothing against the tests' own NULL opens.
  HWND window =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!window || !OpenClipboard(window)) return kHelperFailed;
  SignalReadyAndHold(events);
  (void)CloseClipboard();
  return kHelperDone;
}

unsigned long HoldHotkey(const Events& events, const char* key_code) {
  const UINT key = static_cast<UINT>(std::strtoul(key_code, nullptr, 0));
  // A thread hotkey (no window) is enough to keep the combination taken.
  if (!RegisterHotKey(nullptr, 1, 0, key)) return kHelperFailed;
  SignalReadyAndHold(events);
  (void)UnregisterHotKey(nullptr, 1);
  return kHelperDone;
}

unsigned long HoldInstance(const Events& events) {
  const bool first = ClaimSingleInstance();
  SignalReadyAndHold(events);
  return first ? 1 : 0;
}

unsigned long HoldLockedMarker(const Events& events) {
  // An empty DACL grants nothing to anyone but the handle made here.
  ACL empty_acl;
  SECURITY_DESCRIPTOR descriptor;
  if (!InitializeAcl(&empty_acl, sizeof empty_acl, ACL_REVISION) ||
      !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor, TRUE, &empty_acl, FALSE)) {
    return kHelperFailed;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  HANDLE marker = CreateEventA(&attributes, FALSE, FALSE, kRunningCopyMarkerName);
  if (!marker || GetLastError() == ERROR_ALREADY_EXISTS) return kHelperFailed;
  SignalReadyAndHold(events);
  (void)CloseHandle(marker);
  return kHelperDone;
}

unsigned long FirstHotkeyId() {
  HWND window =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!window) return kHelperFailed;
  const int identifier = RegisterHotkey(window, window, 0, VK_F9);
  UnregisterHotkey(window, identifier);
  return static_cast<unsigned long>(identifier);
}

unsigned long Run(int argc, char** argv) {
  if (argc < 2) return kHelperFailed;
  const char* mode = argv[1];
  if (std::strcmp(mode, kClaimInstance) == 0) return ClaimSingleInstance() ? 1 : 0;
  if (std::strcmp(mode, kFirstHotkeyId) == 0) return FirstHotkeyId();
  if (argc < 4) return kHelperFailed;
  const Events events = OpenEvents(argv[2], argv[3]);
  if (!events.ready || !events.release) return kHelperFailed;
  if (std::strcmp(mode, kHoldClipboard) == 0) return HoldClipboard(events);
  if (std::strcmp(mode, kHoldInstance) == 0) return HoldInstance(events);
  if (std::strcmp(mode, kHoldLockedMarker) == 0) return HoldLockedMarker(events);
  if (std::strcmp(mode, kHoldHotkey) == 0 && argc >= 5) return HoldHotkey(events, argv[4]);
  return kHelperFailed;
}

}  // namespace
}  // namespace tintora::test

int main(int argc, char** argv) {
  // The process ends here, so its events and handles go with it.
  return static_cast<int>(tintora::test::Run(argc, argv));
}
