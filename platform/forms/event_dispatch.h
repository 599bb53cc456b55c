// Delivery of events to the handlers a form binds, one at a time.
#pragma once

#include "platform/forms/form_description.h"

namespace tintora::forms {

// Runs the handler bound to (window, control, kind), if any and if events
// are not suppressed; the event then carries what the handler returned.
void RaiseEvent(Event& event);
// Whether the form binds a handler to (control, kind); null control: the window.
bool IsBound(const Form& form, const char* control, EventKind kind);

// Events are suppressed while a window is being created, and for good from
// the start of ExitProgram.
class EventSuppression {
 public:
  EventSuppression();
  ~EventSuppression();
  EventSuppression(const EventSuppression&) = delete;
  EventSuppression& operator=(const EventSuppression&) = delete;
};
void SuppressEventsForGood();
bool EventsSuppressed();
// From the start of ExitProgram on.
bool ProgramExiting();

}  // namespace tintora::forms
