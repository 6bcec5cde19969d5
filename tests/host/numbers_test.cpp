// Number parsing of the tools: whole text only, whatever the locale.
#include "numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <optional>

namespace tavrin {
namespace {

// The refused texts cover spaces on either side, a sign without digits, a doubled sign,
// hexadecimal, a comma, the non-finite names and a value too large for a double.
TEST(NumbersTest, ParseFiniteDoubleTakesWholeDecimalNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"0.5", 0.5},
      {"+2", 2.0},
      {"-3", -3.0},
      {"1e-3", 1e-3},
      {"7", 7.0},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"+-1", std::nullopt},
      {"0x10", std::nullopt},
      {"1,5", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"1e999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseFiniteDouble(c.text), c.value);
  }
}

// The limit itself is accepted: with a limit of 10, "10" passes and "11" does not.
TEST(NumbersTest, ParseWholeNumberTakesDigitsUpToTheLimit) {
  EXPECT_EQ(ParseWholeNumber("0", 10), 0u);
  EXPECT_EQ(ParseWholeNumber("10", 10), 10u);
  EXPECT_EQ(ParseWholeNumber("11", 10), std::nullopt);
  EXPECT_EQ(ParseWholeNumber("+1", 10), std::nullopt);
  EXPECT_EQ(ParseWholeNumber("1 ", 10), std::nullopt);
  EXPECT_EQ(ParseWholeNumber("", 10), std::nullopt);
  // This is 2 to the power 64, one above the limit, so a sum kept in 64 bits without an overflow
  // check would wrap to 0 and pass.
  EXPECT_EQ(ParseWholeNumber("18446744073709551616", UINT64_MAX), std::nullopt);
}

TEST(NumbersTest, ADecimalCommaLocaleChangesNothing) {
  // strtod would read "0,5" as 0.5 and reject "0.5" under such a locale.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string that the pointer refers to.
  const std::string saved = previous ? previous : "C";
  // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  EXPECT_EQ(ParseFiniteDouble("0.5"), 0.5);
  EXPECT_EQ(ParseFiniteDouble("0,5"), std::nullopt);
  // Reached even when a check above fails, since EXPECT_EQ does not leave the test.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace tavrin
