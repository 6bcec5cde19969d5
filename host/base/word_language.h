// word_language.h - which language a word of a bilingual knowledge base is
// written in, for filters such as neighbors --lang: a word holding a Han
// character is Chinese, any other word English.
#ifndef TAVRIN_HOST_BASE_WORD_LANGUAGE_H_
#define TAVRIN_HOST_BASE_WORD_LANGUAGE_H_

#include <optional>
#include <string_view>

namespace tavrin {

enum class WordLanguage { kChinese, kEnglish };

// "zh" or "en"; nullopt for anything else.
std::optional<WordLanguage> ParseWordLanguage(std::string_view code);

// True when well-formed UTF-8 `word` holds a Han character (the unified
// ideographs, their extensions and compatibility forms, or 〇).
bool HasHanCharacter(std::string_view word);

inline WordLanguage LanguageOfWord(std::string_view word) {
  return HasHanCharacter(word) ? WordLanguage::kChinese
                               : WordLanguage::kEnglish;
}

}  // namespace tavrin

#endif  // TAVRIN_HOST_BASE_WORD_LANGUAGE_H_
