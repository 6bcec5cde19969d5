// Case folding for look-up, at the edges of every range of capitals it
// lowers: the first and last capital of a range are lowered, the characters
// just outside it (and the letters that have no partner) stay as they are.
#include "case_fold.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "utf8_bytes.h"

namespace tavrin::kb {
namespace {

using tavrin::testing::Utf8;

TEST(CaseFoldTest, EachRangeOfCapitalsIsLoweredToItsEdgesAndNoFurther) {
  const struct {
    char32_t from, to;  // to == from: stays
  } cases[] = {
      // ASCII.
      {'A', 'a'}, {'Z', 'z'}, {'@', '@'}, {'[', '['}, {'a', 'a'},
      // Latin-1, around the multiplication sign and sharp s.
      {0xBF, 0xBF}, {0xC0, 0xE0}, {0xD6, 0xF6}, {0xD7, 0xD7}, {0xD8, 0xF8},
      {0xDE, 0xFE}, {0xDF, 0xDF},
      // Latin Extended-A: even/odd, then odd/even, and the letters without
      // a partner (dotless i, kra, n preceded by apostrophe, long s).
      {0x100, 0x101}, {0x101, 0x101}, {0x12E, 0x12F}, {0x136, 0x137},
      {0x138, 0x138}, {0x139, 0x13A}, {0x13A, 0x13A}, {0x147, 0x148},
      {0x148, 0x148}, {0x149, 0x149}, {0x14A, 0x14B}, {0x176, 0x177},
      {0x178, 0xFF}, {0x179, 0x17A}, {0x17D, 0x17E}, {0x17E, 0x17E},
      {0x17F, 0x17F},
      // Greek, the accented capitals and the gap at U+03A2.
      {0x386, 0x3AC}, {0x387, 0x387}, {0x388, 0x3AD}, {0x38A, 0x3AF},
      {0x38C, 0x3CC}, {0x38E, 0x3CD}, {0x38F, 0x3CE}, {0x390, 0x390},
      {0x391, 0x3B1}, {0x3A1, 0x3C1}, {0x3A2, 0x3A2}, {0x3A3, 0x3C3},
      {0x3AB, 0x3CB}, {0x3AC, 0x3AC},
      // Cyrillic.
      {0x3FF, 0x3FF}, {0x400, 0x450}, {0x40F, 0x45F}, {0x410, 0x430},
      {0x42F, 0x44F}, {0x430, 0x430}, {0x45F, 0x45F}, {0x460, 0x461},
      {0x480, 0x481}, {0x482, 0x482}, {0x489, 0x489}, {0x48A, 0x48B},
      {0x4BE, 0x4BF}, {0x4C0, 0x4C0}, {0x4D0, 0x4D1}, {0x52E, 0x52F},
      {0x530, 0x530},
      // Armenian.
      {0x531, 0x561}, {0x556, 0x586}, {0x557, 0x557}, {0x561, 0x561},
      // Full-width Latin.
      {0xFF20, 0xFF20}, {0xFF21, 0xFF41}, {0xFF3A, 0xFF5A}, {0xFF3B, 0xFF3B},
      // Outside the cased alphabets, in four bytes.
      {0x1F600, 0x1F600},
  };
  for (const auto& c : cases) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c.from));
    SCOPED_TRACE(name);
    EXPECT_EQ(FoldCase(Utf8(c.from)), Utf8(c.to));
    // Within a word, between characters of one and two bytes.
    EXPECT_EQ(FoldCase("X" + Utf8(c.from) + "\xC3\x89"),
              "x" + Utf8(c.to) + "\xC3\xA9");
    // The check without the copy agrees, alone and among lower-case text.
    EXPECT_EQ(FoldsToItself(Utf8(c.from)), c.from == c.to);
    EXPECT_EQ(FoldsToItself("x" + Utf8(c.from) + "\xC3\xA9"), c.from == c.to);
  }
  EXPECT_FALSE(FoldsToItself("caR"));
  EXPECT_TRUE(FoldsToItself("car_park-2"));
  EXPECT_TRUE(FoldsToItself(""));
}

TEST(CaseFoldTest, TextThatIsNotUtf8StaysAsItIs) {
  for (const char* text : {"CAR\xFF", "\xC3", "A\xE2\x82", "\xC0\x80"}) {
    EXPECT_EQ(FoldCase(text), text);
    EXPECT_TRUE(FoldsToItself(text));
  }
}

}  // namespace
}  // namespace tavrin::kb
