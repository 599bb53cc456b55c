/*
 * Checks the text helpers against fixed bytes: decimal and hex number forms, packing colour
 * components into one value, concatenation, length, byte-wise comparison, and how Text copies and
 * moves. Str builds a std::string from exactly Length() bytes of a Text, so each comparison covers
 * the whole content and nothing past it.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace tintora {
namespace {

std::string Str(const Text& t) { return std::string(t.CStr(), t.Length()); }

TEST(NumberTextTest, DecimalAndHexForms) {
  struct Case {
    std::int32_t n;
    const char* dec;
    const char* hex;
  };
  // Decimal keeps the sign, while hex shows the 32-bit two's-complement pattern in uppercase with
  // no prefix or leading zeros: -1 gives FFFFFFFF and INT_MIN gives 80000000.
  const Case cases[] = {
      {0, "0", "0"},
      {10, "10", "A"},
      {15, "15", "F"},
      {16, "16", "10"},
      {255, "255", "FF"},
      {16777215, "16777215", "FFFFFF"},
      {-1, "-1", "FFFFFFFF"},
      {INT_MIN, "-2147483648", "80000000"},
      {INT_MAX, "2147483647", "7FFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(Str(ToDecimalText(c.n)), c.dec);
    EXPECT_EQ(Str(ToHexText(c.n)), c.hex);
  }
}

// Red goes in the low byte, green next and blue in bits 16 to 23, each cut to its low 8 bits. For
// example, (0, 257, -256) keeps 1 for green, which is 1 << 8 = 256, and 0 for blue.
TEST(MakeColorValueTest, CutsEachComponentToEightBits) {
  EXPECT_EQ(MakeColorValue(255, 0, 0), 255);
  EXPECT_EQ(MakeColorValue(0, 0, 255), 16711680);
  EXPECT_EQ(MakeColorValue(256, 0, 0), 0);
  EXPECT_EQ(MakeColorValue(-1, 0, 0), 255);
  EXPECT_EQ(MakeColorValue(0, 257, -256), 256);
  EXPECT_EQ(MakeColorValue(255, 255, 255), 16777215);
}

TEST(ConcatTextTest, JoinsPartsInOrderAndTreatsAbsentAsEmpty) {
  const Text absent;
  const Text empty = Text::Copy("");
  // An absent Text, a default TextView and "" all add nothing, so only "ab" and "cd" remain.
  const Text joined = ConcatText({"ab", absent, "", "cd", TextView()});
  EXPECT_EQ(Str(joined), "abcd");

  const Text none = ConcatText({absent, TextView(), empty});
  EXPECT_FALSE(none.IsAbsent()) << "the result is always a new text";
  EXPECT_EQ(none.Length(), 0u);
  EXPECT_STREQ(none.CStr(), "");
}

TEST(ConcatTextTest, KeepsHighBytes) {
  const char gbk[] = "\xC8\xC8\xBC\xFC";  // two GBK characters as bytes
  EXPECT_EQ(Str(ConcatText({gbk, "[", gbk, "]"})), std::string(gbk) + "[" + gbk + "]");
}

TEST(TextLengthTest, AbsentMeasuresZero) {
  EXPECT_EQ(TextLength(Text()), 0u);
  EXPECT_EQ(TextLength(TextView()), 0u);
  // Length counts bytes, not characters: three plain bytes plus four escaped bytes gives 7.
  EXPECT_EQ(TextLength("F3 \xBF\xAA\xCA\xBC"), 7u);
}

TEST(CompareTextTest, OrdersBytewiseWithAbsentAsEmpty) {
  struct Case {
    TextView a, b;
    int expected;
  };
  const Text absent;
  // Bytes compare as unsigned, so \x80 and \xFF sort after 'z', and a proper prefix sorts first.
  // Results are exactly -1, 0 or 1, not any sign.
  const Case cases[] = {
      {absent, absent, 0}, {absent, "", 0},
      {"", absent, 0},     {absent, "a", -1},
      {"a", absent, 1},    {"F3", "F3 ", -1},
      {"F3 ", "F3", 1},    {"F3 \xBF\xAA\xCA\xBC", "F3 \xBF\xAA\xCA\xBC", 0},
      {"\x80", "z", 1},    {"z", "\xFF", -1},
      {"abc", "abd", -1},  {"f3", "F3", 1},  // case is significant
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a.Data()) + " vs " + c.b.Data());
    EXPECT_EQ(CompareText(c.a, c.b), c.expected);
  }
}

TEST(TextTest, CopiesAreIndependentAndMoveKeepsOneOwner) {
  char source[] = "abc";
  Text copy = Text::Copy(source);
  source[0] = 'x';
  EXPECT_EQ(Str(copy), "abc");
  Text moved = std::move(copy);
  EXPECT_EQ(Str(moved), "abc");
  // After the move, the source reports absent rather than empty.
  EXPECT_TRUE(copy.IsAbsent());  // NOLINT(bugprone-use-after-move): checked on purpose
}

}  // namespace
}  // namespace tintora
