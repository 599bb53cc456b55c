// Delivery of events to the handlers a form binds, one at a time.
#pragma once

#include "platform/forms/form_description.h"

namespace tintora::forms {

// Runs the handler bound to (window, control, kind), if any and if events
// are not suppressed; the event then carries what the handler returned.
void RaiseEvent(Event& event);

// While it lives, the next event raised is marked held back: the re-entry
// module delivers, through the window's procedure, an action it held.
class HeldBackDelivery {
 public:
  HeldBackDelivery();
  ~HeldBackDelivery();
  HeldBackDelivery(const HeldBackDelivery&) = delete;
  HeldBackDelivery& operator=(const HeldBackDelivery&) = delete;

 private:
  const bool outer_;
};

}  // namespace tintora::forms
