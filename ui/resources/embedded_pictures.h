// The program's constant pictures, as the bytes of whole image files held in
// the executable's resources.
#pragma once

#include "core/byte_span.h"
#include "platform/win/owned_bytes.h"

namespace tintora {

// .CUR, one 32x32 image at 32 bpp with alpha, hot spot (3, 28).
ByteSpan EyedropperCursor();
// PNG, 39x34 8-bit RGB, every pixel #F0F0F0.
ByteSpan BlankPicture();
// .ICO, the colour wheel in ten images (three 256-colour, seven 32 bpp).
// Stored once, as the program file's own icon, and put back together as a
// file on each call; empty if the resources are damaged.
OwnedBytes AppIcon();

}  // namespace tintora
