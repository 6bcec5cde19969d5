// Names reach the similarity library as GBK bytes: the UTF-8 of a name is
// turned into the two-byte code of each character, ASCII passes as it is,
// and a name with a character GBK lacks has no GBK form at all.
#include "gbk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "utf8_bytes.h"

namespace tavrin::kb {
namespace {

using tavrin::testing::Utf8;

std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    out += buf;
  }
  return out;
}

// Characters at the corners of the code space (the first and last lead
// byte in use, the first and last trail byte, the trail bytes beside the
// gap at 0x7F) and a few common ones.
TEST(GbkTest, CharactersGetTheirCodesAtEveryEdgeOfTheCodeSpace) {
  const struct {
    char32_t c;
    const char* code;
  } cases[] = {
      {0x4E02, "8140"},  // 丂: first lead, first trail
      {0x4E8A, "817E"},  // 亊: last trail before the gap
      {0x4E90, "8180"},  // 亐: first trail after the gap
      {0x4FA2, "81FE"},  // 侢: first lead, last trail
      {0x72DB, "A0FE"},
      {0x3007, "A996"},  // 〇
      {0x554A, "B0A1"},  // 啊
      {0x5426, "B7F1"},  // 否
      {0x4E2D, "D6D0"},  // 中
      {0x9F44, "F7FE"},  // 齄
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_TRUE(Utf8ToGbk(Utf8(c.c), &out)) << std::hex << c.c;
    EXPECT_EQ(Hex(out), c.code) << std::hex << c.c;
  }
  std::string name;
  ASSERT_TRUE(Utf8ToGbk("neg|\xE5\x90\xA6", &name));
  EXPECT_EQ(name, "\x6E\x65\x67\x7C\xB7\xF1");
  std::string ascii;
  ASSERT_TRUE(Utf8ToGbk(std::string("a\x01~\x7F", 4), &ascii));
  EXPECT_EQ(ascii, std::string("a\x01~\x7F", 4));
  std::string empty;
  EXPECT_TRUE(Utf8ToGbk("", &empty));
  EXPECT_EQ(empty, "");
}

// Every code of the table is what its character turns into, so no row or
// column of the table is left out or shifted; the last lead byte's row
// has characters too.
TEST(GbkTest, EveryAssignedCodeIsTheFormOfItsCharacter) {
  int assigned = 0;
  int last_row = 0;
  for (int lead = 0; lead < kGbkLeadCount; ++lead) {
    for (int trail = 0; trail < kGbkTrailCount; ++trail) {
      const char32_t cp = kGbkToUnicode[lead * kGbkTrailCount + trail];
      if (cp == 0) continue;
      ++assigned;
      if (lead == kGbkLeadCount - 1) ++last_row;
      std::string out;
      ASSERT_TRUE(Utf8ToGbk(Utf8(cp), &out)) << std::hex << cp;
      ASSERT_EQ(out.size(), 2u) << std::hex << cp;
      const int back_lead = static_cast<unsigned char>(out[0]) - 0x81;
      const int back_trail = static_cast<unsigned char>(out[1]) - 0x40;
      ASSERT_GE(back_lead, 0);
      ASSERT_LT(back_lead, 0xFE - 0x81 + 1);
      ASSERT_GE(back_trail, 0);
      ASSERT_LT(back_trail, 0xFE - 0x40 + 1);
      EXPECT_EQ(kGbkToUnicode[back_lead * (0xFE - 0x40 + 1) + back_trail],
                cp)
          << std::hex << cp;
    }
  }
  EXPECT_GT(assigned, 21000);
  EXPECT_GT(last_row, 0);
}

// Characters outside GBK (Hangul, a letter above the BMP, the euro sign)
// give no form, alone or after characters that have one.
TEST(GbkTest, ACharacterWithoutACodeGivesNoForm) {
  for (const char32_t c : {char32_t{0xAC00}, char32_t{0x1F600},
                           char32_t{0x20AC}, char32_t{0xFFFF}}) {
    std::string out;
    EXPECT_FALSE(Utf8ToGbk(Utf8(c), &out)) << std::hex << c;
    std::string mixed;
    EXPECT_FALSE(Utf8ToGbk("ab" + Utf8(0x4E2D) + Utf8(c), &mixed))
        << std::hex << c;
  }
}

}  // namespace
}  // namespace tavrin::kb
