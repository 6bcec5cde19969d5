/*
 * Turns the English glosses of a dictionary entry into WordNet synsets. GlossLemma reduces a gloss
 * to a lemma or an empty string, and GlossSynsets looks that lemma up through Morphology and takes
 * the first offset of the index line it chooses. The verb flag passed between them decides which
 * parts of speech are searched.
 */
#include "cedict_alignment.h"

#include <algorithm>
#include <cctype>

namespace tavrin::tools::wordnet {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string GlossLemma(std::string_view gloss, bool* verb) {
  static constexpr std::string_view kReferences[] = {
      "variant of", "old variant of", "see ", "used in", "CL:", "surname ",
      "abbr. for", "abbr. of", "also written", "also pr.", "Taiwan pr.",
      "erhua variant", "classifier for", "(old)", "(literary)"};
  gloss = TrimBlanks(gloss);
  for (std::string_view reference : kReferences) {
    if (StartsWith(gloss, reference)) return {};
  }
  // Asides in parentheses go; a gloss that is one is no meaning.
  std::string text;
  // Depth handles nested asides. A stray ')' is dropped, and a '(' that is not closed discards the
  // rest of the gloss.
  int depth = 0;
  for (char c : gloss) {
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth > 0) --depth;
    } else if (depth == 0) {
      text += c;
    }
  }
  std::string_view rest = TrimBlanks(text);
  *verb = StartsWith(rest, "to ");
  // "(coll.) to interview" has become "to interview" here; dropping three characters leaves
  // "interview", with the verb flag set.
  if (*verb) rest = TrimBlanks(rest.substr(3));
  for (std::string_view article : {"a ", "an ", "the "}) {
    if (!*verb && StartsWith(rest, article)) {
      rest = TrimBlanks(rest.substr(article.size()));
    }
  }
  std::string lemma;
  bool blank = false;
  for (char c : rest) {
    if (c == ' ') {
      // A blank is only noted here and written before the next character, so a run of blanks gives
      // one '_': "ice  cream" becomes "ice_cream".
      blank = true;
      continue;
    }
    // isalnum and tolower need a value in unsigned char's range; a byte of a UTF-8 character could
    // be negative as a plain char.
    const auto u = static_cast<unsigned char>(c);
    // A lemma is letters, digits, and the marks WordNet's lemmas hold.
    if (!(std::isalnum(u) || c == '-' || c == '\'' || c == '.')) return {};
    if (blank && !lemma.empty()) lemma += '_';
    blank = false;
    lemma += static_cast<char>(std::tolower(u));
  }
  return lemma;
}

std::vector<GlossSynset> GlossSynsets(const std::vector<std::string>& glosses,
                                      const Morphology& morphology) {
  std::vector<GlossSynset> found;
  const std::size_t count = std::min(glosses.size(), kCedictGlosses);
  for (std::size_t g = 0; g < count && found.size() < kCedictSenses; ++g) {
    bool verb = false;
    const std::string lemma = GlossLemma(glosses[g], &verb);
    if (lemma.empty()) continue;
    const IndexLine* best = nullptr;
    Pos best_pos = Pos::kNoun;
    if (verb) {
      best = morphology.Find(lemma, Pos::kVerb);
      best_pos = Pos::kVerb;
    } else {
      // The comparison is strict, so on equal counts the part of speech listed earlier stays.
      for (Pos pos : {Pos::kNoun, Pos::kAdj, Pos::kAdv, Pos::kVerb}) {
        const IndexLine* line = morphology.Find(lemma, pos);
        if (line != nullptr && !line->offsets.empty() &&
            (best == nullptr || line->tagged_senses > best->tagged_senses)) {
          best = line;
          best_pos = pos;
        }
      }
    }
    if (best == nullptr || best->offsets.empty()) continue;
    const GlossSynset synset{best_pos, best->offsets.front()};
    // Two glosses may name one synset; the repeat is skipped and does not use up one of the
    // kCedictSenses places.
    if (std::find(found.begin(), found.end(), synset) == found.end()) {
      found.push_back(synset);
    }
  }
  return found;
}

}  // namespace tavrin::tools::wordnet
