#include "platform/pictures/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace tintora {
namespace {

// A picture box image; anything larger is refused before its rows are
// allocated, so a forged header cannot ask for gigabytes.
constexpr png_uint_32 kMaxSide = 4096;
constexpr std::size_t kSignatureSize = 8;

// Everything the libpng read touches lives here, in plain C types, owned by
// the caller: a longjmp out of libpng skips destructors, so the frame that
// calls setjmp holds nothing that needs one, and the caller frees what the
// read allocated whichever way it ended.
struct PngRead {
  const unsigned char* data;
  std::size_t size;
  std::size_t position;
  png_structp png;
  png_infop info;
  png_uint_32 width;
  png_uint_32 height;
  unsigned char* pixels;  // malloc'd, width * height * 4
  png_bytep* rows;        // malloc'd, pointers into pixels
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }

// Damaged ancillary chunks are dropped silently; no console output.
void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromSpan(png_structp png, png_bytep out, png_size_t count) {
  auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
  if (count > read->size - read->position) png_error(png, "truncated");
  std::memcpy(out, read->data + read->position, count);
  read->position += count;
}

// Returns false for any libpng error. No C++ object with a destructor may be
// created in this function: the error path longjmps back to its setjmp.
bool ReadRgba(PngRead* read) {
  if (setjmp(png_jmpbuf(read->png))) return false;

  png_structp png = read->png;
  png_infop info = read->info;
  png_set_read_fn(png, read, ReadFromSpan);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);

  int bit_depth = 0;
  int color_type = 0;
  png_get_IHDR(png, info, &read->width, &read->height, &bit_depth, &color_type, nullptr, nullptr,
               nullptr);

  // Every form of PNG becomes 8-bit RGBA.
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bit_depth == 16) png_set_strip_16(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // no-op when alpha is already there
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(read->width) * 4) {
    png_error(png, "unexpected row layout");
  }

  const std::size_t stride = static_cast<std::size_t>(read->width) * 4;
  read->pixels = static_cast<unsigned char*>(std::malloc(stride * read->height));
  read->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * read->height));
  if (!read->pixels || !read->rows) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < read->height; ++y) read->rows[y] = read->pixels + stride * y;
  png_read_image(png, read->rows);
  // Reading up to IEND makes a file cut anywhere count as damaged.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool HasPngSignature(ByteSpan bytes) {
  return bytes.data != nullptr && bytes.size >= kSignatureSize &&
         png_sig_cmp(bytes.data, 0, kSignatureSize) == 0;
}

std::optional<RgbaImage> DecodePng(ByteSpan bytes) {
  if (!HasPngSignature(bytes)) return std::nullopt;

  PngRead read{bytes.data, bytes.size, 0, nullptr, nullptr, 0, 0, nullptr, nullptr};
  read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!read.png) return std::nullopt;
  read.info = png_create_info_struct(read.png);
  const bool ok = read.info != nullptr && ReadRgba(&read);

  std::optional<RgbaImage> image;
  if (ok) {
    image.emplace();
    image->width = static_cast<int>(read.width);
    image->height = static_cast<int>(read.height);
    image->pixels.assign(read.pixels,
                         read.pixels + static_cast<std::size_t>(read.width) * 4 * read.height);
  }
  std::free(read.rows);
  std::free(read.pixels);
  png_destroy_read_struct(&read.png, read.info ? &read.info : nullptr, nullptr);
  return image;
}

}  // namespace tintora
