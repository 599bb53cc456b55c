/*
 * Tests the icon and cursor file reader: the fields ParseIconDirectory reads, the rule
 * SelectIconEntry uses to pick an image for a preferred width, and how both reject damaged
 * directories and images. Files are built from small tables with test::IconFile. Single fields are
 * then overwritten at fixed byte offsets with PutU16 or PutU32, so each case shows what one broken
 * field does. Select parses first and returns -1 when the directory is rejected, folding both
 * functions' failures into one value. The selection table runs once as an icon (type 1) and once
 * as a cursor (type 2).
 */
#include "platform/pictures/icon_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/pictures/test_images.h"

namespace tintora {
namespace {

using test::Bytes;
using test::IconFile;
using test::IconFileEntry;
using test::Span;

// Holds only the two directory bytes the selection rule reads; DirectoryOf fixes the rest of each
// entry.
struct WidthAndColors {
  unsigned char width;
  unsigned char color_count;
};

// Each entry is square, with 1 and 32 in its fourth and fifth fields. A cursor (type 2) reads
// those fields as the hot spot, which the rule ignores.
Bytes DirectoryOf(std::uint16_t type, const std::vector<WidthAndColors>& entries) {
  std::vector<IconFileEntry> file_entries;
  for (const WidthAndColors& e : entries) {
    // The rule reads only the directory; any bytes serve as the image.
    file_entries.push_back({e.width, e.width, e.color_count, 1, 32, Bytes(8, 0xAB)});
  }
  return IconFile(type, file_entries);
}

// The selection as the program makes it: on the parsed directory, -1 for
// a file that has none.
int Select(ByteSpan file, int preferred_width) {
  const auto directory = ParseIconDirectory(file);
  return directory ? SelectIconEntry(file, *directory, preferred_width) : -1;
}

// expected is the index of the chosen entry.
struct SelectionCase {
  std::string name;
  std::vector<WidthAndColors> entries;
  int preferred_width;
  int expected;
};

TEST(SelectIconEntry, FollowsTheSelectionRule) {
  // As the cases show, the first entry whose width (a stored 0 read as 256) equals the preferred
  // width and whose colour-count byte is at least 16 wins; otherwise the last entry is taken. A
  // count of 0 counts as fewer than 16, so a file whose entries all store 0 always gives its last
  // entry.
  const std::vector<SelectionCase> cases = {
      {"single match", {{32, 16}}, 32, 0},
      {"first match wins", {{16, 0}, {32, 16}, {32, 255}}, 32, 1},
      {"fewer than 16 colours are skipped",
       {{32, 0}, {32, 8}, {32, 15}, {32, 16}, {48, 16}},
       32,
       3},
      {"no match takes the last entry", {{32, 0}, {48, 0}, {16, 0}}, 32, 2},
      {"other widths never match", {{48, 16}, {16, 16}, {24, 0}}, 32, 2},
      {"true-colour file: always the last", {{16, 0}, {32, 0}, {64, 0}}, 16, 2},
      {"a stored 0 is 256 wide", {{0, 16}, {32, 16}}, 256, 0},
      {"width 0 is never preferred", {{0, 16}, {32, 16}}, 0, 1},
      {"only entry, not matching", {{16, 4}}, 32, 0},
  };
  for (const SelectionCase& c : cases) {
    // The rule must pick the same entry whether the file is an icon or a cursor.
    for (std::uint16_t type : {std::uint16_t{1}, std::uint16_t{2}}) {
      const Bytes file = DirectoryOf(type, c.entries);
      EXPECT_EQ(Select(Span(file), c.preferred_width), c.expected)
          << c.name << " (type " << type << ")";
    }
  }
}

TEST(SelectIconEntry, RejectsBrokenDirectories) {
  // The intact file selects entry 1 for width 32, so each damage below must turn that into -1.
  const Bytes good = DirectoryOf(1, {{16, 0}, {32, 16}, {48, 0}});
  ASSERT_EQ(Select(Span(good), 32), 1);

  struct Damage {
    std::string name;
    std::size_t offset;
    std::uint32_t value;
    int width;  // 2 or 4 bytes
  };
  // Entry 1 follows the 6-byte header and one 16-byte entry. Its image size is 8 bytes in, and its
  // offset 12 bytes in.
  const std::size_t second = 6 + 16;  // the chosen entry
  // Header fields sit at 0 (reserved), 2 (type) and 4 (entry count). The image cases damage only
  // the chosen entry, since a broken unchosen entry is not checked.
  const std::vector<Damage> damages = {
      {"reserved not zero", 0, 1, 2},
      {"type 0", 2, 0, 2},
      {"type 3", 2, 3, 2},
      {"no entries", 4, 0, 2},
      {"more entries than bytes", 4, 0xFFFF, 2},
      {"image size zero", second + 8, 0, 4},
      {"image beyond the end", second + 8, 0x100, 4},
      {"huge image size", second + 8, 0xFFFFFFFF, 4},
      {"offset past the end", second + 12, static_cast<std::uint32_t>(good.size()), 4},
      {"huge offset", second + 12, 0xFFFFFFF0, 4},
  };
  for (const Damage& d : damages) {
    Bytes file = good;
    // The field's size picks the 2- or 4-byte writer.
    if (d.width == 2) {
      test::PutU16(file, d.offset, static_cast<std::uint16_t>(d.value));
    } else {
      test::PutU32(file, d.offset, d.value);
    }
    EXPECT_EQ(Select(Span(file), 32), -1) << d.name;
  }

  EXPECT_EQ(Select(ByteSpan{}, 32), -1) << "no bytes";
  // The file is 6 + 3*16 = 54 directory bytes plus three 8-byte images, so 78 long. The second
  // image ends at 54 + 16 = 70, so lengths 70 to 77 still select it, and any shorter cut fails.
  for (std::size_t length = 0; length < good.size(); ++length) {
    // Cut anywhere, the chosen image (second of three) or the directory is incomplete.
    const int chosen = Select(ByteSpan{good.data(), length}, 32);
    const bool second_complete = length >= 6 + 48 + 16;
    EXPECT_EQ(chosen, second_complete ? 1 : -1) << "cut at " << length;
  }
}

TEST(SelectIconEntry, ChecksOnlyTheChosenEntrysBytes) {
  // Entry 0's offset is 12 bytes into its 16-byte entry, at 6 + 12.
  Bytes file = DirectoryOf(1, {{32, 0}, {16, 0}});
  test::PutU32(file, 6 + 12, 0xFFFFFFF0);  // first entry points nowhere
  // Both entries store colour count 0, so neither width matches and the last entry is chosen
  // either way. Entry 0's impossible offset still does not reject the file.
  EXPECT_EQ(Select(Span(file), 16), 1);
  EXPECT_EQ(Select(Span(file), 32), 1);
}

TEST(ParseIconDirectory, ReadsIconAndCursorFields) {
  // The second entry stores width and height 0, read as 256. Offsets follow the 6-byte header and
  // two 16-byte entries, with images back to back.
  const Bytes icon = IconFile(1, {{48, 24, 16, 1, 4, Bytes(10, 0)}, {0, 0, 0, 1, 32, Bytes(3, 0)}});
  const auto directory = ParseIconDirectory(Span(icon));
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->type, IconFileType::kIcon);
  ASSERT_EQ(directory->entries.size(), 2u);
  const IconDirectoryEntry& first = directory->entries[0];
  EXPECT_EQ(first.width, 48);
  EXPECT_EQ(first.height, 24);
  EXPECT_EQ(first.color_count, 16);
  EXPECT_EQ(first.planes, 1);
  EXPECT_EQ(first.bit_count, 4);
  EXPECT_EQ(first.offset, 6u + 32u);
  EXPECT_EQ(first.size, 10u);
  EXPECT_EQ(directory->entries[1].width, 256);
  EXPECT_EQ(directory->entries[1].height, 256);
  EXPECT_EQ(directory->entries[1].offset, 6u + 32u + 10u);

  // In a cursor the fourth and fifth fields hold the hot spot, here 3 and 28, where an icon has
  // planes and bit count.
  const Bytes cursor = IconFile(2, {{32, 32, 0, 3, 28, Bytes(4, 0)}});
  const auto cursor_directory = ParseIconDirectory(Span(cursor));
  ASSERT_TRUE(cursor_directory);
  EXPECT_EQ(cursor_directory->type, IconFileType::kCursor);
  EXPECT_EQ(cursor_directory->entries[0].hot_spot_x, 3);
  EXPECT_EQ(cursor_directory->entries[0].hot_spot_y, 28);
}

TEST(ParseIconImageHeader, AcceptsCompleteBitmapsOnly) {
  struct HeaderCase {
    std::string name;
    Bytes image;
    bool valid;
  };
  // Each helper changes a copy, so the base images stay intact for later cases.
  auto with_u32 = [](Bytes image, std::size_t offset, std::uint32_t value) {
    test::PutU32(image, offset, value);
    return image;
  };
  auto with_u16 = [](Bytes image, std::size_t offset, std::uint16_t value) {
    test::PutU16(image, offset, value);
    return image;
  };
  auto shortened = [](Bytes image) {
    image.pop_back();
    return image;
  };
  // The DIB header fields the cases damage sit at 0 (header size), 4 (width), 8 (height), 12
  // (planes), 14 (bit count), 16 (compression) and 32 (colours used).
  const Bytes true_colour = test::IconImage(16, 16, 32);
  const Bytes paletted = test::IconImage(24, 24, 8);
  // A PNG's signature and IHDR chunk; the system decodes the rest.
  auto png = [](std::uint32_t width, std::uint32_t height, unsigned char depth,
                unsigned char colour_type) {
    // The 13-byte IHDR holds width and height big-endian, then depth, colour type and three zero
    // bytes.
    Bytes image = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t value : {width, height}) {
      for (int shift = 24; shift >= 0; shift -= 8)
        image.push_back(static_cast<unsigned char>(value >> shift));
    }
    image.insert(image.end(), {depth, colour_type, 0, 0, 0});
    image.resize(image.size() + 4 + 12);  // the CRC, and an IEND
    return image;
  };
  const Bytes png_rgba = png(64, 64, 8, 6);
  Bytes png_not_ihdr = png_rgba;
  // Byte 12 is the first letter of the chunk type, so IHDR becomes XHDR.
  png_not_ihdr[12] = 'X';

  // Colours used sets the palette size: 2 shrinks an 8 bpp palette from 1024 to 8 bytes, so the
  // shortened image is long enough again. 257 is more than an 8-bit index can reach. The header
  // height counts colour and mask stacked, so 64 on the 16x16 image asks for twice the rows
  // present. 39 bytes is one short of the 40-byte header.
  const std::vector<HeaderCase> cases = {
      {"32 bpp", true_colour, true},
      {"8 bpp with its palette", paletted, true},
      {"4 bpp", test::IconImage(32, 32, 4), true},
      {"1 bpp", test::IconImage(32, 32, 1), true},
      {"24 bpp, odd width", test::IconImage(5, 5, 24), true},
      {"one byte short of the mask", shortened(true_colour), false},
      {"8 bpp, one byte short", shortened(paletted), false},
      {"8 bpp using 2 colours needs less", with_u32(shortened(paletted), 32, 2), true},
      {"more colours than the depth holds", with_u32(paletted, 32, 257), false},
      {"header size 0", with_u32(true_colour, 0, 0), false},
      {"header size huge", with_u32(true_colour, 0, 0xFFFFFFFF), false},
      {"width 0", with_u32(true_colour, 4, 0), false},
      {"negative width", with_u32(true_colour, 4, 0xFFFFFFF0), false},
      {"huge width", with_u32(true_colour, 4, 0x7FFFFFFF), false},
      {"height 0", with_u32(true_colour, 8, 0), false},
      {"negative height", with_u32(true_colour, 8, 0xFFFFFFE0), false},
      {"huge height", with_u32(true_colour, 8, 0x7FFFFFFE), false},
      {"height larger than the bytes", with_u32(true_colour, 8, 64), false},
      {"planes 0", with_u16(true_colour, 12, 0), false},
      {"bit count 0", with_u16(true_colour, 14, 0), false},
      {"bit count 3", with_u16(true_colour, 14, 3), false},
      {"run-length compressed", with_u32(paletted, 16, 1), false},
      {"PNG, RGBA", png_rgba, true},
      {"PNG, 8-bit palette", png(16, 16, 8, 3), true},
      {"PNG cut inside its IHDR", Bytes(png_rgba.begin(), png_rgba.begin() + 28), false},
      {"PNG whose first chunk is not IHDR", png_not_ihdr, false},
      {"PNG of width 0", png(0, 16, 8, 6), false},
      {"PNG far too high", png(16, 0x7FFFFFFF, 8, 6), false},
      {"PNG of colour type 5", png(16, 16, 8, 5), false},
      {"PNG of bit depth 3", png(16, 16, 3, 0), false},
      {"shorter than a header", Bytes(39, 0), false},
  };
  for (const HeaderCase& c : cases) {
    EXPECT_EQ(ParseIconImageHeader(Span(c.image)).has_value(), c.valid) << c.name;
  }

  const auto header = ParseIconImageHeader(Span(true_colour));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 16);
  EXPECT_EQ(header->height, 16);
  EXPECT_EQ(header->bit_count, 32);

  // A PNG's IHDR width and height are taken unhalved, and 8-bit RGBA is reported as 32 bits per
  // pixel.
  const auto png_header = ParseIconImageHeader(Span(png(48, 40, 8, 6)));
  ASSERT_TRUE(png_header);
  EXPECT_EQ(png_header->width, 48);
  EXPECT_EQ(png_header->height, 40);
  EXPECT_EQ(png_header->bit_count, 32);
}

}  // namespace
}  // namespace tintora
