// PNG decoding from memory with libpng, normalised to 8-bit RGBA.
#pragma once

#include <optional>
#include <vector>

#include "core/byte_span.h"

namespace tintora {

// Top-down rows, 4 bytes a pixel (R, G, B, A), alpha not premultiplied.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

// Whether the bytes start with the PNG signature.
bool HasPngSignature(ByteSpan bytes);

// The whole image, or nothing when the bytes are truncated, corrupt (a bad
// critical chunk, a broken compressed stream) or larger than 4096 on a side.
std::optional<RgbaImage> DecodePng(ByteSpan bytes);

}  // namespace tintora
