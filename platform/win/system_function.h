// A function of a system DLL looked up at run time, for calls that some
// Windows versions lack or that only a rare path needs.
#pragma once

#include <windows.h>

namespace tintora {

// `name` from `module` as the function type it is declared with, or null
// when the module or the function is missing.
template <typename Function>
Function SystemFunction(HMODULE module, const char* name) {
  if (!module) return nullptr;
  // GetProcAddress returns a generic FARPROC; the real signature is known.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace tintora
