// Icons and cursors made from the bytes of whole .ICO / .CUR files.
#pragma once

#include "core/byte_span.h"
#include "platform/win/gdi.h"

namespace tintora {

// The image chosen by the icon-selection rule for the preferred width, made
// into an icon. Empty when the bytes hold no usable image (PNG-compressed
// images included).
Icon MakeIconFromFile(ByteSpan file, int preferred_width);

// A cursor from the file's first image with that image's hot spot. Empty on
// anything but a well-formed cursor file.
Icon MakeCursorFromFile(ByteSpan file);

}  // namespace tintora
