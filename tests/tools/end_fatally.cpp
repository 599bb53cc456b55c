// end_fatally <mode>: built with the program's own runtime and forms layer,
// it meets what ends the program, so that a test can see how it ends.
//   out-of-memory  a new-expression the heap cannot satisfy
//   nothrow        the nothrow form of the same: exits 7 when it answers null
//   misuse         a property of a window that is not loaded
//   tray <file>    shows a notification-area icon, then runs out of memory;
//                  each call to the shell is written to <file> as
//                  "<message> <id>" (NIM_ADD 0, NIM_MODIFY 1, NIM_DELETE 2)
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/shell/tray_icon.h"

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

HANDLE g_record = INVALID_HANDLE_VALUE;

// Stands in for the shell: writes each call down as it comes.
BOOL WINAPI RecordShellCall(DWORD message, PNOTIFYICONDATAA data) {
  char line[32];
  const int length = wsprintfA(line, "%lu %u\n", message, data->uID);
  DWORD written = 0;
  return WriteFile(g_record, line, static_cast<DWORD>(length), &written, nullptr);
}

int ShowIconThenRunOutOfMemory(const char* record_path) {
  g_record = CreateFileA(record_path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (g_record == INVALID_HANDLE_VALUE) return kUsage;
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  tintora::TrayIcon tray(RecordShellCall, nullptr);
  tray.Set(window, tintora::Icon(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION))), "end_fatally");
  g_kept = new char[TooMuch(record_path)];
  return 0;
}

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
  if (std::strncmp(command_line, "tray ", 5) == 0)
    return ShowIconThenRunOutOfMemory(command_line + 5);
  return kUsage;
}
