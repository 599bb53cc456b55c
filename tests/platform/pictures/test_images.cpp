#include "tests/platform/pictures/test_images.h"

#include <zlib.h>

#include <csetjmp>

namespace tintora::test {
namespace {

struct PngWrite {
  png_structp png;
  png_infop info;
  const PngLayout* layout;
  png_bytep* rows;
  Bytes* out;
};

void AppendToBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* write = static_cast<PngWrite*>(png_get_io_ptr(png));
  write->out->insert(write->out->end(), data, data + size);
}

void FlushNothing(png_structp) {}

// Nothing with a destructor lives in this frame: errors longjmp back here.
bool WritePng(PngWrite* write) {
  if (setjmp(png_jmpbuf(write->png))) return false;
  const PngLayout& layout = *write->layout;
  png_set_write_fn(write->png, write, AppendToBytes, FlushNothing);
  png_set_IHDR(write->png, write->info, static_cast<png_uint_32>(layout.width),
               static_cast<png_uint_32>(layout.height), layout.bit_depth, layout.color_type,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!layout.palette.empty()) {
    png_set_PLTE(write->png, write->info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  }
  if (!layout.palette_alpha.empty()) {
    png_set_tRNS(write->png, write->info, layout.palette_alpha.data(),
                 static_cast<int>(layout.palette_alpha.size()), nullptr);
  }
  if (layout.transparent) png_set_tRNS(write->png, write->info, nullptr, 0, &*layout.transparent);
  png_write_info(write->png, write->info);
  png_write_image(write->png, write->rows);
  png_write_end(write->png, nullptr);
  return true;
}

}  // namespace

Bytes EncodePng(const PngLayout& layout) {
  Bytes out;
  std::vector<png_bytep> rows;
  for (const Bytes& row : layout.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  if (static_cast<int>(rows.size()) != layout.height) return out;

  PngWrite write{nullptr, nullptr, &layout, rows.data(), &out};
  write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!write.png) return out;
  write.info = png_create_info_struct(write.png);
  const bool ok = write.info != nullptr && WritePng(&write);
  png_destroy_write_struct(&write.png, write.info ? &write.info : nullptr);
  if (!ok) out.clear();
  return out;
}

Bytes SolidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b,
               unsigned char a) {
  PngLayout layout;
  layout.width = width;
  layout.height = height;
  layout.color_type = PNG_COLOR_TYPE_RGBA;
  Bytes row;
  for (int x = 0; x < width; ++x) row.insert(row.end(), {r, g, b, a});
  layout.rows.assign(static_cast<std::size_t>(height), row);
  return EncodePng(layout);
}

void PutU16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<unsigned char>(value & 0xFF);
  bytes[offset + 1] = static_cast<unsigned char>(value >> 8);
}

void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

void PutU32BigEndian(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>((value >> (24 - 8 * i)) & 0xFF);
}

void FixChunkCrc(Bytes& png, std::size_t offset) {
  const std::uint32_t length = (std::uint32_t{png[offset]} << 24) | (std::uint32_t{png[offset + 1]} << 16) |
                               (std::uint32_t{png[offset + 2]} << 8) | png[offset + 3];
  const unsigned char* typed = png.data() + offset + 4;
  const auto crc = static_cast<std::uint32_t>(crc32(0, typed, length + 4));
  PutU32BigEndian(png, offset + 8 + length, crc);
}

Bytes IconImage(int width, int height, int bit_count, unsigned char fill) {
  const std::size_t colors = bit_count <= 8 ? (std::size_t{1} << bit_count) : 0;
  const std::size_t color_row = (static_cast<std::size_t>(width) * bit_count + 31) / 32 * 4;
  const std::size_t mask_row = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  Bytes image(40 + 4 * colors + (color_row + mask_row) * static_cast<std::size_t>(height), 0);
  PutU32(image, 0, 40);
  PutU32(image, 4, static_cast<std::uint32_t>(width));
  PutU32(image, 8, static_cast<std::uint32_t>(height * 2));
  PutU16(image, 12, 1);
  PutU16(image, 14, static_cast<std::uint16_t>(bit_count));
  for (std::size_t i = 0; i < colors; ++i) {
    const auto grey = static_cast<unsigned char>(i * 255 / (colors - 1));
    image[40 + 4 * i] = image[41 + 4 * i] = image[42 + 4 * i] = grey;
  }
  const std::size_t bits = 40 + 4 * colors;
  for (std::size_t i = 0; i < color_row * static_cast<std::size_t>(height); ++i) image[bits + i] = fill;
  return image;
}

Bytes IconFile(std::uint16_t type, const std::vector<IconFileEntry>& entries) {
  Bytes file(6 + 16 * entries.size(), 0);
  PutU16(file, 2, type);
  PutU16(file, 4, static_cast<std::uint16_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IconFileEntry& e = entries[i];
    const std::size_t at = 6 + 16 * i;
    file[at] = e.width;
    file[at + 1] = e.height;
    file[at + 2] = e.color_count;
    PutU16(file, at + 4, e.field_a);
    PutU16(file, at + 6, e.field_b);
    PutU32(file, at + 8, static_cast<std::uint32_t>(e.image.size()));
    PutU32(file, at + 12, static_cast<std::uint32_t>(file.size()));
    file.insert(file.end(), e.image.begin(), e.image.end());
  }
  return file;
}

}  // namespace tintora::test
