// Test-only access to the call that opens an address.
#pragma once

#include <windows.h>

namespace tintora {

using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);

// Makes OpenUrl call `replacement` instead of ShellExecuteA; returns the
// function used before.
ShellExecuteFunction ReplaceShellExecuteForTesting(ShellExecuteFunction replacement);

}  // namespace tintora
