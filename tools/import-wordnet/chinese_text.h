// chinese_text.h - the words of the Chinese wordnets as entries hold them.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_CHINESE_TEXT_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_CHINESE_TEXT_H_

#include <string>
#include <string_view>

namespace tavrin::tools::wordnet {

// A lemma as a word: the '+' that marks morpheme boundaries ("看+见")
// removed, full-width ASCII folded to ASCII and the ideographic space to a
// space (as the word layer folds typed words), blanks around it dropped and
// each run of blanks within it turned into `separator`. Empty when nothing
// is left.
std::string CleanChineseLemma(std::string_view lemma,
                              std::string_view separator);

// The first character of well-formed UTF-8 `word` that GBK (code page 936)
// cannot write, as "U+2A6A5"; empty when GBK writes all of it.
std::string FirstNonGbkCharacter(std::string_view word);

// The stem X of an adjective lemma "X的" (of X), when X holds a Han
// character; empty otherwise.
std::string AdjectiveStem(std::string_view word);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_CHINESE_TEXT_H_
