/*
 * Turns wordnet lemmas into the text that entries hold, names the character that keeps a word out
 * of GBK and finds adjective stems; nothing is kept between calls.
 */
#include "chinese_text.h"

#include <cstdio>

#include "character_width.h"
#include "gbk.h"
#include "utf8.h"
#include "word_language.h"

namespace tavrin::tools::wordnet {
namespace {

constexpr std::string_view kOf = "\xE7\x9A\x84";  // 的

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string CleanChineseLemma(std::string_view lemma,
                              std::string_view separator) {
  std::string unmarked;
  unmarked.reserve(lemma.size());
  for (char c : lemma) {
    if (c != '+') unmarked += c;
  }
  // Folding comes before blanks are looked for, since it makes the ideographic space a plain one,
  // which IsBlank knows.
  const std::string folded = FoldCharacterWidth(unmarked);
  std::string word;
  bool blank = false;
  for (char c : folded) {
    if (IsBlank(c)) {
      blank = true;
      continue;
    }
    // The separator waits for the next character, so none starts or ends the word: "a  b " with
    // "_" gives "a_b".
    if (blank && !word.empty()) word += separator;
    blank = false;
    word += c;
  }
  return word;
}

std::string FirstNonGbkCharacter(std::string_view word) {
  std::string bytes;
  for (std::size_t at = 0; at < word.size();) {
    const std::size_t start = at;
    const char32_t c = tavrin::kb::DecodeUtf8(word, &at);
    bytes.clear();
    if (!tavrin::kb::Utf8ToGbk(word.substr(start, at - start), &bytes)) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
      return name;
    }
  }
  return {};
}

std::string AdjectiveStem(std::string_view word) {
  // A word no longer than 的 itself has no stem.
  if (word.size() <= kOf.size() ||
      word.substr(word.size() - kOf.size()) != kOf) {
    return {};
  }
  const std::string_view stem = word.substr(0, word.size() - kOf.size());
  return HasHanCharacter(stem) ? std::string(stem) : std::string();
}

}  // namespace tavrin::tools::wordnet
