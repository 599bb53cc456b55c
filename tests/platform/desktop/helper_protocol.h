// What the tests and desktop_test_helper.exe agree on.
//
// Command line: desktop_test_helper.exe <mode> <ready event> <release event>
// [argument]. A holding mode signals the ready event once it holds its
// object, then holds it until the release event is signalled (or a minute
// has passed, so that no helper outlives a broken test).
#pragma once

namespace tintora::test {

// The running-copy marker's name, written out here rather than taken from
// the program, so that the tests pin the name itself.
inline constexpr char kRunningCopyMarkerName[] = "_Qwopfin_App_Zentaroplume_";

// Opens the clipboard and keeps it open.
inline constexpr char kHoldClipboard[] = "hold-clipboard";
// Registers the hotkey of the virtual-key code given as argument, without
// modifiers; exits with kHelperFailed, never ready, if that is refused.
inline constexpr char kHoldHotkey[] = "hold-hotkey";
// Claims the running-copy marker and keeps the process alive; exit code 1
// if this process was the first copy, 0 if not.
inline constexpr char kHoldInstance[] = "hold-instance";
// Creates the running-copy marker with security that lets nobody else open
// it, as another user's copy would.
inline constexpr char kHoldLockedMarker[] = "hold-locked-marker";
// Claims the marker and exits at once: exit code 1 if first, 0 if not.
inline constexpr char kClaimInstance[] = "claim-instance";
// Exits with the identifier of this process's first RegisterHotkey call.
inline constexpr char kFirstHotkeyId[] = "first-hotkey-id";

inline constexpr unsigned long kHelperFailed = 200;
inline constexpr unsigned long kHelperDone = 0;
inline constexpr unsigned long kHoldTimeoutMs = 60000;

}  // namespace tintora::test
