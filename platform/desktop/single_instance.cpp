#include "platform/desktop/single_instance.h"

#include <windows.h>

namespace tintora {
namespace {

constexpr char kRunningCopyMarker[] = "_Qwopfin_App_Zentaroplume_";

}  // namespace

bool ClaimSingleInstance() {
  // Create and test in one call: between a separate open and create, two
  // copies started together could both find no marker and both run.
  HANDLE marker = CreateEventA(nullptr, FALSE, FALSE, kRunningCopyMarker);
  const DWORD error = GetLastError();
  if (marker && error == ERROR_ALREADY_EXISTS) {
    // A handle to the first copy's marker: let it go, or the marker would
    // outlive the first copy for as long as this one lingers.
    (void)CloseHandle(marker);
    return false;
  }
  // The marker exists but its maker's security keeps us out: another user's
  // copy runs on this desktop, and two copies would fight over F3 and the
  // tray.
  if (!marker && error == ERROR_ACCESS_DENIED) return false;
  // Our own marker (never closed: it must live exactly as long as this
  // process), or none at all because creation failed, and this copy runs
  // without one.
  return true;
}

}  // namespace tintora
