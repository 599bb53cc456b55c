// The program's one way to end when it cannot go on.
#pragma once

#include <windows.h>

namespace tintora {

// Why the program ended, as its exit code: the status Windows itself uses
// for each, so that a script that started it, or a look at the process's
// exit code in a debugger, can tell.
enum class FatalEnd : UINT {
  kOutOfMemory = 0xC0000017,  // STATUS_NO_MEMORY
  kMisuse = 0xC0000420,       // STATUS_ASSERTION_FAILURE
};

// The one release that cannot wait for the system: a notification-area icon
// outlives its process on Windows until the pointer passes over it. Called
// with nothing but the stack to work with, when the memory has run out.
using LastStep = void (*)();
// The step EndAtOnce takes first; null takes none.
void SetLastStepBeforeFatalEnd(LastStep step);

// Ends the process at once with that exit code, after the last step. Unlike
// abort(), which in a GUI program shows the C runtime's "requested the
// Runtime to terminate it" box and waits for a click, it shows nothing and
// runs nothing else: no handler, no clean-up that might need the memory that
// just ran out. TerminateProcess raises no crash report (Windows Error
// Reporting sees no fault), so nothing is sent anywhere.
[[noreturn]] void EndAtOnce(FatalEnd why);

}  // namespace tintora
