/*
 * Keeps the creations in progress as a chain through each WindowCreation's saved outer pointer,
 * plus an exit flag that is never cleared; events are suppressed while either holds.
 */
#include "platform/forms/event_suppression.h"

namespace tintora::forms {

namespace {

WindowCreation* g_innermost_creation = nullptr;
bool g_exiting = false;

}  // namespace

WindowCreation::WindowCreation(const Form& form) : form_(form), outer_(g_innermost_creation) {
  g_innermost_creation = this;
}

// Restores the enclosing creation, so creations must end in reverse order of their start, as
// scoped objects do.
WindowCreation::~WindowCreation() { g_innermost_creation = outer_; }

const WindowCreation* InnermostCreation() { return g_innermost_creation; }

bool EventsSuppressed() { return g_exiting || g_innermost_creation != nullptr; }

void SuppressEventsForGood() { g_exiting = true; }

bool ProgramExiting() { return g_exiting; }

}  // namespace tintora::forms
