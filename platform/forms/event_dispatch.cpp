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

bool ProgramExiting() { return g_exiting; }

namespace {

const EventBinding* FindBinding(const Form& form, const char* control, EventKind kind) {
  for (std::size_t i = 0; i < form.binding_count; ++i) {
    const EventBinding& binding = form.bindings[i];
    if (binding.event == kind && SameControl(binding.control, control)) return &binding;
  }
  return nullptr;
}

}  // namespace

bool IsBound(const Form& form, const char* control, EventKind kind) {
  return FindBinding(form, control, kind) != nullptr;
}

void RaiseEvent(Event& event) {
  if (EventsSuppressed()) return;
  const EventBinding* binding = FindBinding(event.Window(), event.Control(), event.Kind());
  if (binding) binding->handler(event);
}

}  // namespace tintora::forms
