// Delivery of events to the handlers a form binds, one at a time.
#pragma once

#include "platform/forms/form_description.h"

namespace tintora::forms {

// Runs the handler bound to (window, control, kind), if any and if events
// are not suppressed; the event then carries what the handler returned.
void RaiseEvent(Event& event);

}  // namespace tintora::forms
