// cedict_alignment.h - WordNet synsets for a Chinese-English dictionary
// entry, through its English glosses: a gloss that is a WordNet lemma
// ("theater", "to interview") names that lemma's commonest synset. Only the
// first glosses count (a dictionary entry's later glosses drift from its
// main sense), and only a few synsets are kept.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_CEDICT_ALIGNMENT_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_CEDICT_ALIGNMENT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "morphology.h"
#include "wordnet_database.h"

namespace tavrin::tools::wordnet {

// Glosses looked at per entry, and synsets kept per word: the values that
// scored the carried development pairs best when the dictionary had to
// supply their words (docs/chinese.md); more glosses add noise.
constexpr std::size_t kCedictGlosses = 5;
constexpr std::size_t kCedictSenses = 4;

struct GlossSynset {
  Pos pos = Pos::kNoun;
  std::uint32_t offset = 0;
  bool operator==(const GlossSynset& o) const {
    return pos == o.pos && offset == o.offset;
  }
};

// A gloss as a WordNet lemma: parenthesised asides removed, lower case,
// blanks to '_'; "to X" is the verb X. Empty (and `*verb` unspecified) for a
// gloss that is a cross-reference ("variant of ...", "see ...", "CL:...",
// "surname ...", "abbr. for ...") rather than a meaning.
std::string GlossLemma(std::string_view gloss, bool* verb);

// The synsets the first kCedictGlosses glosses name, at most kCedictSenses,
// in gloss order: a verb gloss in the verbs, another in the part of speech
// where its lemma has the most tagged senses (nouns first among equals).
std::vector<GlossSynset> GlossSynsets(const std::vector<std::string>& glosses,
                                      const Morphology& morphology);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_CEDICT_ALIGNMENT_H_
