// morphology.h - base forms of inflected words, found the way the database's
// own tools find them: the part of speech's exception list first, then its
// suffix rules, and a candidate counts only when the index holds it.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_MORPHOLOGY_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_MORPHOLOGY_H_

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "wordnet_database.h"

namespace tavrin::tools::wordnet {

// A suffix rule: a word ending in `suffix` may be the base form that ends in
// `replacement` instead.
struct SuffixRule {
  std::string_view suffix;
  std::string_view replacement;
};

// The suffix rules of a part of speech, in the order they are tried.
const std::vector<SuffixRule>& SuffixRules(Pos pos);

class Morphology {
 public:
  // `db` must outlive this object.
  explicit Morphology(const Database& db);

  // The index line of `lemma` (lower case, '_' between words), or null.
  const IndexLine* Find(std::string_view lemma, Pos pos) const;

  // Lemmas of `word` (lower case) in `pos` that the index holds: the word
  // itself when it is one, then the base forms of the exception list, then
  // those of the suffix rules; each lemma once.
  std::vector<const IndexLine*> BaseForms(std::string_view word,
                                          Pos pos) const;

 private:
  std::array<std::unordered_map<std::string_view, const IndexLine*>, kPosCount>
      index_;
  std::array<std::unordered_multimap<std::string_view, std::string_view>,
             kPosCount>
      exceptions_;
};

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_MORPHOLOGY_H_
