// Which language a word is in: Chinese when it holds a Han character (the
// neighbour lists' language filter), read from its UTF-8 bytes.
#include "word_language.h"

#include <gtest/gtest.h>

#include <string>

#include "utf8_bytes.h"

namespace tavrin {
namespace {

using tavrin::testing::Utf8;

// Each block of Han characters at both of its ends, the code points just
// outside them, and the ideographic zero.
TEST(WordLanguageTest, HanCharactersAtTheEdgesOfEachBlock) {
  const struct {
    char32_t c;
    bool han;
  } cases[] = {
      {0x33FF, false}, {0x3400, true},  {0x4DBF, true},  {0x4DC0, false},
      {0x4DFF, false}, {0x4E00, true},  {0x72D7, true},  {0x9FFF, true},
      {0xA000, false}, {0xF8FF, false}, {0xF900, true},  {0xFAFF, true},
      {0xFB00, false}, {0x1FFFF, false}, {0x20000, true}, {0x3FFFF, true},
      {0x40000, false}, {0x3006, false}, {0x3007, true},  {0x3008, false},
      {0x00E9, false}, {0x3042, false},  // é, a kana
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<unsigned long>(c.c)));
    const std::string alone = Utf8(c.c);
    EXPECT_EQ(HasHanCharacter(alone), c.han);
    // Anywhere in a word, after other letters of any length.
    EXPECT_EQ(HasHanCharacter("ab" + Utf8(0xE9) + alone + "z"), c.han);
    EXPECT_EQ(LanguageOfWord(alone),
              c.han ? WordLanguage::kChinese : WordLanguage::kEnglish);
  }
}

TEST(WordLanguageTest, WordsWithoutAWholeHanCharacterAreEnglish) {
  const std::string dog = Utf8(0x72D7);
  EXPECT_FALSE(HasHanCharacter(""));
  EXPECT_FALSE(HasHanCharacter("dog"));
  // A character cut off at the end of the word.
  EXPECT_FALSE(HasHanCharacter(dog.substr(0, 2)));
  EXPECT_FALSE(HasHanCharacter("a" + Utf8(0x20000).substr(0, 3)));
  // A stray continuation byte is passed over.
  EXPECT_TRUE(HasHanCharacter("\x80" + dog));
  EXPECT_EQ(LanguageOfWord("hot dog"), WordLanguage::kEnglish);
  EXPECT_EQ(LanguageOfWord("热" + dog), WordLanguage::kChinese);
  EXPECT_EQ(ParseWordLanguage("zh"), WordLanguage::kChinese);
  EXPECT_EQ(ParseWordLanguage("en"), WordLanguage::kEnglish);
  for (const char* code : {"", "ZH", "En", "zh-cn", "fr", "e"}) {
    EXPECT_FALSE(ParseWordLanguage(code).has_value()) << code;
  }
}

}  // namespace
}  // namespace tavrin
