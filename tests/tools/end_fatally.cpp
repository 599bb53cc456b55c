// end_fatally <mode>: built with the program's own runtime and forms layer,
// it meets what ends the program, so that a test can see how it ends.
//   out-of-memory  a new-expression the heap cannot satisfy
//   nothrow        the nothrow form of the same: exits 7 when it answers null
//   misuse         a property of a window that is not loaded
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/forms/forms.h"

namespace {

constexpr int kNothrowAnsweredNull = 7;
constexpr int kUsage = 2;

const tintora::forms::Form kNeverLoaded = {.name = "NeverLoaded",
                                           .window = {},
                                           .controls = nullptr,
                                           .control_count = 0,
                                           .bindings = nullptr,
                                           .binding_count = 0};

// More than any heap can give, read at run time so that no compiler sees it.
std::size_t TooMuch(const char* mode) { return (SIZE_MAX / 2) + std::strlen(mode); }

// Where the memory goes: a new-expression whose result nobody uses may be
// left out altogether.
char* volatile g_kept = nullptr;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  if (std::strcmp(command_line, "out-of-memory") == 0) {
    g_kept = new char[TooMuch(command_line)];
    return 0;
  }
  if (std::strcmp(command_line, "nothrow") == 0) {
    g_kept = new (std::nothrow) char[TooMuch(command_line)];
    return g_kept == nullptr ? kNothrowAnsweredNull : 0;
  }
  if (std::strcmp(command_line, "misuse") == 0) {
    return tintora::forms::GetProperty(kNeverLoaded, "control", tintora::forms::Checked) ? 0 : 1;
  }
  return kUsage;
}
