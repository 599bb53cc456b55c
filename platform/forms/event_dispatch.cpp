#include "platform/forms/event_dispatch.h"

#include <cstring>

namespace tintora::forms {

namespace {

int g_suppression_depth = 0;
bool g_exiting = false;

bool SameControl(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

}  // namespace

EventSuppression::EventSuppression() { ++g_suppression_depth; }
EventSuppression::~EventSuppression() { --g_suppression_depth; }

void SuppressEventsForGood() { g_exiting = true; }

bool EventsSuppressed() { return g_exiting || g_suppression_depth > 0; }

void RaiseEvent(Event& event) {
  if (EventsSuppressed()) return;
  const Form& form = event.Window();
  for (std::size_t i = 0; i < form.binding_count; ++i) {
    const EventBinding& binding = form.bindings[i];
    if (binding.event == event.Kind() && SameControl(binding.control, event.Control())) {
      binding.handler(event);
      return;
    }
  }
}

}  // namespace tintora::forms
