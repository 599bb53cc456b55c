// The program's one way to end when it cannot go on.
#pragma once

#include <windows.h>

namespace tintora {

// Why the program ended, as its exit code: the status Windows itself uses
// for each, so that a crash report or a script that started it can tell.
enum class FatalEnd : UINT {
  kOutOfMemory = 0xC0000017,  // STATUS_NO_MEMORY
  kMisuse = 0xC0000420,       // STATUS_ASSERTION_FAILURE
};

// Ends the process at once with that exit code. Unlike abort(), which in a
// GUI program shows the C runtime's "requested the Runtime to terminate it"
// box and waits for a click, it shows nothing and runs nothing more: no
// handler, no clean-up that might need the memory that just ran out.
[[noreturn]] void EndAtOnce(FatalEnd why);

}  // namespace tintora
