/*
 * Checks that icon and cursor files become Windows icons and cursors: which image is chosen for a
 * preferred width, that every bit depth loads, that cursors keep their hot spot, and that cut or
 * forged files give nothing. Each test builds or takes the file bytes, calls MakeIconFromFile or
 * MakeCursorFromFile, and reads the result back through FactsOf, which turns GetIconInfo output
 * into the plain IconFacts compared with expected values. Files come from the embedded AppIcon and
 * EyedropperCursor or from test::IconFile. Its first argument is the file type (1 icon, 2 cursor);
 * its entries give width, height, colour count, two 16-bit fields and the image.
 */
#include "platform/pictures/icons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pictures/icon_directory.h"
#include "tests/platform/pictures/test_images.h"
#include "ui/resources/embedded_pictures.h"

namespace tintora {
namespace {

using test::Bytes;
using test::Span;

// Copies the span into an owned vector, so a test can overwrite bytes without touching the
// embedded data.
Bytes Copy(ByteSpan span) { return Bytes(span.data, span.data + span.size); }

// What GetIconInfo tells of an icon or cursor, with its bitmaps released.
struct IconFacts {
  // Mirrors ICONINFO::fIcon: true for an icon, false for a cursor.
  bool is_icon = false;
  int hot_x = 0;
  int hot_y = 0;
  int width = 0;
  int height = 0;
  bool has_alpha = false;  // some colour pixel with a non-zero alpha byte
};

IconFacts FactsOf(HICON icon) {
  IconFacts facts;
  ICONINFO info{};
  // If GetIconInfo fails, every fact keeps its default, so later size or type checks fail instead
  // of reading unset data.
  if (!GetIconInfo(icon, &info)) return facts;
  // GetIconInfo hands back new bitmaps; wrapping them here makes this function their owner on
  // every path below.
  Bitmap color(info.hbmColor);
  Bitmap mask(info.hbmMask);
  facts.is_icon = info.fIcon != FALSE;
  facts.hot_x = static_cast<int>(info.xHotspot);
  facts.hot_y = static_cast<int>(info.yHotspot);
  BITMAP bitmap{};
  if (color && GetObjectW(color.Get(), sizeof bitmap, &bitmap)) {
    facts.width = bitmap.bmWidth;
    facts.height = bitmap.bmHeight;
    const Bytes pixels = test::BitmapBgra(color.Get(), bitmap.bmWidth, bitmap.bmHeight);
    // Alpha is the fourth byte of each BGRA pixel, hence starting at index 3 and stepping by 4;
    // one non-zero alpha anywhere sets has_alpha.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
      facts.has_alpha = facts.has_alpha || pixels[i] != 0;
  } else if (mask && GetObjectW(mask.Get(), sizeof bitmap, &bitmap)) {
    facts.width = bitmap.bmWidth;
    facts.height = bitmap.bmHeight / 2;
  }
  return facts;
}

TEST(MakeIconFromFile, AppIconGivesItsLastImageAtAnyPreferredWidth) {
  // No entry has a colour count byte of 16 or more, so the rule always
  // falls to the last entry: 16x16 at 32 bpp with alpha.
  for (int preferred : {16, 32, 48, 64}) {
    // The preferred width changes nothing here; each pass must give the same 16x16 image.
    const Icon icon = MakeIconFromFile(AppIcon(), preferred);
    ASSERT_TRUE(icon) << preferred;
    const IconFacts facts = FactsOf(icon.Get());
    EXPECT_TRUE(facts.is_icon);
    EXPECT_EQ(facts.width, 16) << preferred;
    EXPECT_EQ(facts.height, 16) << preferred;
    EXPECT_TRUE(facts.has_alpha) << "the 256-colour 16x16 has no alpha; the last image has";
  }
}

TEST(MakeIconFromFile, TakesTheMatchingPalettedImage) {
  // The two paletted entries carry a colour count of 16, so they can be picked by width; the 32
  // bpp entry, with count 0, is the fallback at the end.
  const Bytes file = test::IconFile(1, {
                                           {48, 48, 16, 1, 4, test::IconImage(48, 48, 4)},
                                           {32, 32, 16, 1, 4, test::IconImage(32, 32, 4)},
                                           {16, 16, 0, 1, 32, test::IconImage(16, 16, 32)},
                                       });
  struct Case {
    int preferred;
    int side;
  };
  // Preferred 24 matches no entry, so the choice falls to the last one and gives 16x16.
  for (const Case& c : std::vector<Case>{{48, 48}, {32, 32}, {16, 16}, {24, 16}}) {
    const Icon icon = MakeIconFromFile(Span(file), c.preferred);
    ASSERT_TRUE(icon) << c.preferred;
    const IconFacts facts = FactsOf(icon.Get());
    EXPECT_EQ(facts.width, c.side) << c.preferred;
    EXPECT_EQ(facts.height, c.side) << c.preferred;
  }
}

TEST(MakeIconFromFile, EveryDepthOfImageMakesAnIcon) {
  for (int bit_count : {1, 4, 8, 16, 24, 32}) {
    // One 20x20 entry per depth, so the only image must load and a failure points at that depth.
    const Bytes file = test::IconFile(1, {{20, 20, 0, 1, static_cast<std::uint16_t>(bit_count),
                                           test::IconImage(20, 20, bit_count)}});
    const Icon icon = MakeIconFromFile(Span(file), 20);
    ASSERT_TRUE(icon) << bit_count << " bpp";
    EXPECT_EQ(FactsOf(icon.Get()).width, 20) << bit_count << " bpp";
  }
}

TEST(MakeCursorFromFile, EyedropperHasItsHotSpot) {
  // A cursor reports fIcon false, and its hot spot and 32x32 alpha image come from the embedded
  // file.
  const Icon cursor = MakeCursorFromFile(EyedropperCursor());
  ASSERT_TRUE(cursor);
  const IconFacts facts = FactsOf(cursor.Get());
  EXPECT_FALSE(facts.is_icon);
  EXPECT_EQ(facts.hot_x, 3);
  EXPECT_EQ(facts.hot_y, 28);
  EXPECT_EQ(facts.width, 32);
  EXPECT_EQ(facts.height, 32);
  EXPECT_TRUE(facts.has_alpha);
}

TEST(MakeCursorFromFile, UsesTheFirstImageAndItsHotSpot) {
  // In a cursor file the two 16-bit entry fields hold the hot spot, so the first entry declares
  // (20, 2); the second, larger entry must be ignored.
  const Bytes file = test::IconFile(2, {
                                           {24, 24, 0, 20, 2, test::IconImage(24, 24, 32)},
                                           {32, 32, 0, 1, 1, test::IconImage(32, 32, 32)},
                                       });
  const Icon cursor = MakeCursorFromFile(Span(file));
  ASSERT_TRUE(cursor);
  const IconFacts facts = FactsOf(cursor.Get());
  EXPECT_EQ(facts.width, 24);
  EXPECT_EQ(facts.hot_x, 20);
  EXPECT_EQ(facts.hot_y, 2);
}

TEST(MakeCursorFromFile, WantsACursorFile) {
  // An icon file (type 1) is refused by the cursor maker.
  EXPECT_FALSE(MakeCursorFromFile(AppIcon()));
  // The other way round is fine: a cursor's image serves as an icon.
  const Icon icon = MakeIconFromFile(EyedropperCursor(), 32);
  ASSERT_TRUE(icon);
  EXPECT_EQ(FactsOf(icon.Get()).width, 32);
}

TEST(IconsFromDamagedFiles, CutAnywhereGiveNothing) {
  const ByteSpan cursor = EyedropperCursor();
  // Every proper prefix, from empty to one byte short, must fail for both makers, while the full
  // file loads in the tests above.
  for (std::size_t length = 0; length < cursor.size; ++length) {
    const ByteSpan cut{cursor.data, length};
    ASSERT_FALSE(MakeCursorFromFile(cut)) << "cursor cut at " << length;
    ASSERT_FALSE(MakeIconFromFile(cut, 32)) << "cursor cut at " << length;
  }
  // The last image, the one taken, ends the file: any cut leaves it incomplete.
  const OwnedBytes icon_file = AppIcon();
  const ByteSpan icon = icon_file;
  for (std::size_t length = 0; length < icon.size; ++length) {
    ASSERT_FALSE(MakeIconFromFile(ByteSpan{icon.data, length}, 16)) << "icon cut at " << length;
  }
}

TEST(IconsFromDamagedFiles, ForgedFieldsGiveNothing) {
  // Each damage overwrites width bytes (2 or 4) at offset with value, so the known-good cursor
  // differs in one forged field.
  struct Damage {
    std::string name;
    std::size_t offset;
    std::uint32_t value;
    int width;  // bytes written
  };
  // The cursor's one directory entry is at 6, its image header at 22.
  const std::vector<Damage> damages = {
      {"reserved 1", 0, 1, 2},
      {"type 3", 2, 3, 2},
      {"no entries", 4, 0, 2},
      {"65535 entries", 4, 0xFFFF, 2},
      {"image size huge", 6 + 8, 0xFFFFFFFF, 4},
      {"image size one too many", 6 + 8, 4265, 4},
      {"image size too small for the bitmap", 6 + 8, 4263, 4},
      {"offset huge", 6 + 12, 0xFFFFFFF0, 4},
      {"offset one too far", 6 + 12, 23, 4},
      {"header size 0", 22, 0, 4},
      {"header size huge", 22, 0x7FFFFFFF, 4},
      {"width huge", 22 + 4, 0x7FFFFFFF, 4},
      {"width negative", 22 + 4, 0xFFFFFFE0, 4},
      {"height huge", 22 + 8, 0x7FFFFFFF, 4},
      {"height 0", 22 + 8, 0, 4},
      {"height beyond the bytes", 22 + 8, 66, 4},
      {"planes 0", 22 + 12, 0, 2},
      {"bit count 0", 22 + 14, 0, 2},
      {"bit count 64", 22 + 14, 64, 2},
      {"compressed", 22 + 16, 2, 4},
      {"colours used huge", 22 + 32, 0xFFFFFFFF, 4},
  };
  // The forged values bracket the real ones. By the case names the image is 4264 bytes (40-byte
  // header, 32x32x4 colour, 32 mask rows of 4 bytes) at offset 22. The header's height of 64
  // counts colour and mask rows, so 66 runs past the data.
  const Bytes good = Copy(EyedropperCursor());
  // The unaltered copy must load, so each failure below comes from its one forged field.
  ASSERT_TRUE(MakeCursorFromFile(Span(good)));
  for (const Damage& d : damages) {
    Bytes file = good;
    // Two-byte fields are written with PutU16, so the neighbouring field stays intact.
    if (d.width == 2) {
      test::PutU16(file, d.offset, static_cast<std::uint16_t>(d.value));
    } else {
      test::PutU32(file, d.offset, d.value);
    }
    EXPECT_FALSE(MakeCursorFromFile(Span(file))) << d.name;
    EXPECT_FALSE(MakeIconFromFile(Span(file), 32)) << d.name;
  }
}

TEST(IconsFromDamagedFiles, FlippedBytesNeverCrashAndPixelsStayUsable) {
  const Bytes good = Copy(EyedropperCursor());
  // The 40-byte bitmap header starts at 22, so from byte 62 on only colour and mask bits remain.
  constexpr std::size_t kPixelsStart = 22 + 40;
  for (std::size_t i = 0; i < good.size(); ++i) {
    Bytes file = good;
    file[i] ^= 0xFF;
    // Both results are taken for every byte, so any crash shows; only pixel-byte flips have a
    // required outcome, and header flips may go either way.
    const Icon cursor = MakeCursorFromFile(Span(file));
    const Icon icon = MakeIconFromFile(Span(file), 32);
    if (i >= kPixelsStart) {
      // Damaged colour or mask bits are still a well-formed image.
      ASSERT_TRUE(cursor) << "byte " << i;
      ASSERT_TRUE(icon) << "byte " << i;
    }
  }
}

}  // namespace
}  // namespace tintora
