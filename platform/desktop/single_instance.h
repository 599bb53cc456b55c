// The marker of a running copy of the program.
#pragma once

namespace tintora {

// Creates the marker and reports whether this process is the first copy.
// Checking and creating are one step, so of several copies started at once
// exactly one is first. A failure to create the marker counts as first (the
// copy runs without one), also when a marker exists that this process may not
// open (made by another user in the same session).
bool ClaimSingleInstance();

}  // namespace tintora
