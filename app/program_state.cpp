/*
 * Both accessors hand out one function-local static each, created on first call.
 */
#include "app/program_state.h"

namespace tintora {

ColorSample& TheColorSample() {
  static ColorSample sample;
  return sample;
}

int& HotkeyId() {
  static int id = 0;
  return id;
}

}  // namespace tintora
