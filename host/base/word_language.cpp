/*
 * Tells Chinese words from others by decoding their UTF-8 by hand, one character at a time, up to
 * the first Han one.
 */
#include "word_language.h"

namespace tavrin {
namespace {

bool IsHan(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF) ||
         c == 0x3007;
}

}  // namespace

// The match is exact, so "ZH" gives nullopt.
std::optional<WordLanguage> ParseWordLanguage(std::string_view code) {
  if (code == "zh") return WordLanguage::kChinese;
  if (code == "en") return WordLanguage::kEnglish;
  return std::nullopt;
}

bool HasHanCharacter(std::string_view word) {
  // Han characters are three bytes (lead E3 to E9, EF for the
  // compatibility forms) or four (lead F0, U+20000 on).
  for (std::size_t i = 0; i < word.size();) {
    const auto b = static_cast<unsigned char>(word[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    // A character cut short by the end of the word ends the search; decoding it would read past
    // the end.
    if (i + length > word.size()) return false;
    char32_t c = length == 4   ? b & 0x07
                 : length == 3 ? b & 0x0F
                 : length == 2 ? b & 0x1F
                               : b;
    // Each continuation byte adds six bits: E4 B8 AD gives 0x4, 0x138, then 0x4E2D, which is Han.
    for (std::size_t k = 1; k < length; ++k) {
      c = (c << 6) | (static_cast<unsigned char>(word[i + k]) & 0x3F);
    }
    if (length >= 3 && IsHan(c)) return true;
    i += length;
  }
  return false;
}

}  // namespace tavrin
