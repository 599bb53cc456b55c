// Opening an address with the system's default handler.
#pragma once

#include "core/text.h"

namespace tintora {

void OpenUrl(TextView address);

}  // namespace tintora
