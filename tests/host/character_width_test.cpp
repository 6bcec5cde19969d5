// Width folding of typed and imported words: the full-width forms of the
// ASCII characters and the ideographic space become ASCII, everything
// else stays as it is.
#include "character_width.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

TEST(CharacterWidthTest, FullWidthFormsBecomeAsciiAtBothEndsOfTheirRange) {
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"\xEF\xBC\x81", "!"},        // U+FF01, the first
      {"\xEF\xBC\xA1", "A"},        // U+FF21
      {"\xEF\xBC\xBF", "_"},        // U+FF3F, the last of EF BC
      {"\xEF\xBD\x80", "`"},        // U+FF40, the first of EF BD
      {"\xEF\xBD\x81", "a"},        // U+FF41
      {"\xEF\xBD\x9E", "~"},        // U+FF5E, the last
      {"\xE3\x80\x80", " "},        // U+3000, the ideographic space
      {"\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x92", "car"},
      {"\xEF\xBC\xA3\xEF\xBC\x83", "C#"},
      {"ice\xE3\x80\x80" "cream", "ice cream"},
      // Just outside: left as they are.
      {"\xEF\xBC\x80", "\xEF\xBC\x80"},  // U+FF00
      {"\xEF\xBD\x9F", "\xEF\xBD\x9F"},  // U+FF5F
      {"\xEF\xBE\x81", "\xEF\xBE\x81"},  // U+FF81
      {"\xE3\x80\x81", "\xE3\x80\x81"},  // U+3001
      {"\xE3\x81\x80", "\xE3\x81\x80"},
      {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},  // a Han character
      // Cut off at the end, or no UTF-8 at all.
      {"a\xEF\xBC", "a\xEF\xBC"},
      {"\xEF", "\xEF"},
      {"\xBC\x81", "\xBC\x81"},
      {"", ""},
      {"car", "car"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FoldCharacterWidth(c.text), c.folded);
    EXPECT_EQ(HasWideForms(c.text), std::string(c.text) != c.folded);
  }
  // A wide form anywhere in the text is found.
  EXPECT_TRUE(HasWideForms("abc\xEF\xBD\x81"));
  EXPECT_TRUE(HasWideForms("\xE4\xB8\xAD\xEF\xBC\x81x"));
}

}  // namespace
}  // namespace tavrin
