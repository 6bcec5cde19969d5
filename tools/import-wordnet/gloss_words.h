// gloss_words.h - the content words of a synset's gloss, as lemmas of the
// index: what a definition can say about a synset that its pointers do not.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_GLOSS_WORDS_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_GLOSS_WORDS_H_

#include <string_view>
#include <vector>

#include "morphology.h"
#include "wordnet_database.h"

namespace tavrin::tools::wordnet {

struct GlossWord {
  Pos pos = Pos::kNoun;
  const IndexLine* lemma = nullptr;  // its senses, the most frequent first
};

// The definition part of a gloss: the text before its first quoted example.
std::string_view GlossDefinition(std::string_view gloss);

// The content words of the definition part of `gloss`, in order, each once.
// Words are runs of letters (with inner hyphens and apostrophes), lower
// cased; two or three consecutive words that the index holds as one lemma
// ("motor vehicle") count as one. Function words are dropped. Each word
// takes the part of speech, among those whose index holds one of its base
// forms, with the most tagged senses (nouns first among equals).
std::vector<GlossWord> GlossContentWords(std::string_view gloss,
                                         const Morphology& morphology);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_GLOSS_WORDS_H_
