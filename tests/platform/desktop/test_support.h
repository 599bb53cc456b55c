// Real windows, a message pump with a deadline and the helper process for
// the desktop tests.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "tests/platform/pump_messages.h"
#include "tests/platform/screen_pixel.h"
#include "tests/platform/test_window.h"

namespace tintora::test {

// Dispatches every message posted to the window before this call.
void DrainPostedMessages(HWND window);

// Moves the pointer and waits until the system reports it there.
bool MovePointerTo(int x, int y);

// desktop_test_helper.exe started in one mode; on destruction it is released
// and waited for (and ended if it does not end by itself).
class HelperProcess {
 public:
  explicit HelperProcess(const std::string& mode, const std::string& argument = "");
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  bool Started() const { return process_ != nullptr; }
  // True once the helper holds its object; false if it ended first or the
  // deadline passed.
  bool WaitUntilReady();
  // Lets a holding helper go and returns its exit code (kHelperFailed if it
  // did not end in time).
  unsigned long ReleaseAndWait();

 private:
  HANDLE ready_ = nullptr;
  HANDLE release_ = nullptr;
  HANDLE process_ = nullptr;
  std::optional<unsigned long> exit_code_;
};

// Runs the helper in a mode that does not hold anything; its exit code.
unsigned long RunHelper(const std::string& mode);

}  // namespace tintora::test
