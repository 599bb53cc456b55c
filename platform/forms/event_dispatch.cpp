#include "platform/forms/event_dispatch.h"

#include <cstring>

#include "platform/forms/event_suppression.h"

namespace tintora::forms {

namespace {

bool SameControl(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

// Set by a delivery of a held-back action until its event is raised: the
// events that event's handler causes in turn are not held-back ones.
bool g_next_is_held_back = false;

const EventBinding* FindBinding(const Form& form, const char* control, EventKind kind) {
  for (std::size_t i = 0; i < form.binding_count; ++i) {
    const EventBinding& binding = form.bindings[i];
    if (binding.event == kind && SameControl(binding.control, control)) return &binding;
  }
  return nullptr;
}

}  // namespace

HeldBackDelivery::HeldBackDelivery() : outer_(g_next_is_held_back) { g_next_is_held_back = true; }

HeldBackDelivery::~HeldBackDelivery() { g_next_is_held_back = outer_; }

void RaiseEvent(Event& event) {
  if (EventsSuppressed()) return;
  if (g_next_is_held_back) {
    g_next_is_held_back = false;
    event.MarkHeldBack();
  }
  const EventBinding* binding = FindBinding(event.Window(), event.Control(), event.Kind());
  if (binding) binding->handler(event);
}

}  // namespace tintora::forms
