// Running this thread's message loop inside a test, with a deadline.
#pragma once

#include <windows.h>

#include <functional>

namespace tintora::test {

// Dispatches this thread's messages until the condition holds (true) or the
// deadline passes (false).
bool PumpMessagesUntil(const std::function<bool()>& condition, DWORD timeout_ms = 10000);

}  // namespace tintora::test
