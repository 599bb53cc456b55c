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
  // Our own marker (never closed: it must live exactly as long as this
  // process), or none at all: creation failed, or a marker exists that this
  // process may not open (another user's copy), and this copy runs without
  // one of its own.
  return true;
}

}  // namespace tintora
