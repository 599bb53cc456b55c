// A small form for exercising the layer, with handlers that record what
// they were given, and helpers that run the message loop for a while.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace tintora::forms::testing {

struct Recorded {
  EventKind kind;
  const Form* window;
  std::string control;  // empty for the window
  std::int32_t args[3];
  std::chrono::steady_clock::time_point at;
};

// Every event the test form raised, in order.
std::vector<Recorded>& Events();
int CountEvents(EventKind kind, const char* control = nullptr);
// What the CloseRequest handler answers: -1 nothing, 0 false, 1 true.
extern int g_close_answer;

extern const Form TestForm;
extern const Form OtherForm;

// Runs the layer's message handling until the predicate holds or the time
// is up; returns the predicate's last value.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 5000);
void PumpFor(int ms);
// Unloads the form if loaded and waits until its window is gone.
void EnsureUnloaded(const Form& form);

}  // namespace tintora::forms::testing
