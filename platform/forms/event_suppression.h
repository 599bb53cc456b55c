// When the layer raises no event: while a window is being created (its
// construction, its controls and the messages dispatched meanwhile), and
// from the start of ExitProgram for good. Below both the delivery of events
// and the rules of re-entry, which read these flags.
#pragma once

#include "platform/forms/form_description.h"

namespace tintora::forms {

// The creation of `form`'s window, from construction to destruction.
// Creations nest.
class WindowCreation {
 public:
  explicit WindowCreation(const Form& form);
  ~WindowCreation();
  WindowCreation(const WindowCreation&) = delete;
  WindowCreation& operator=(const WindowCreation&) = delete;

  const Form& form() const { return form_; }

 private:
  const Form& form_;
  WindowCreation* const outer_;
};

// The innermost creation in progress, or null.
const WindowCreation* InnermostCreation();

bool EventsSuppressed();
void SuppressEventsForGood();
bool ProgramExiting();

}  // namespace tintora::forms
