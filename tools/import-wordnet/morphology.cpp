/*
 * Maps an inflected word to the index lines of its possible base forms. The constructor builds one
 * lemma table and one exception table per part of speech, both keyed by views into the Database's
 * strings. BaseForms collects candidates from the word itself, the exceptions and SuffixRules, and
 * passes each one through Find, so a form that the index lacks is dropped.
 */
#include "morphology.h"

#include <algorithm>

namespace tavrin::tools::wordnet {

const std::vector<SuffixRule>& SuffixRules(Pos pos) {
  // The outer position is the numeric value of Pos, so the rows must stay in that order. The last
  // row is empty: adverbs have no suffix rules.
  static const std::array<std::vector<SuffixRule>, kPosCount> kRules = {{
      {{"s", ""},
       {"ses", "s"},
       {"xes", "x"},
       {"zes", "z"},
       {"ches", "ch"},
       {"shes", "sh"},
       {"men", "man"},
       {"ies", "y"}},
      {{"s", ""},
       {"ies", "y"},
       {"es", "e"},
       {"es", ""},
       {"ed", "e"},
       {"ed", ""},
       {"ing", "e"},
       {"ing", ""}},
      {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}},
      {},
  }};
  return kRules[static_cast<int>(pos)];
}

Morphology::Morphology(const Database& db) {
  for (std::size_t p = 0; p < kPosCount; ++p) {
    for (const IndexLine& line : db.index[p]) index_[p][line.lemma] = &line;
    for (const ExceptionForm& form : db.exceptions[p]) {
      exceptions_[p].emplace(form.inflected, form.base);
    }
  }
}

const IndexLine* Morphology::Find(std::string_view lemma, Pos pos) const {
  const auto& index = index_[static_cast<int>(pos)];
  auto it = index.find(lemma);
  return it == index.end() ? nullptr : it->second;
}

std::vector<const IndexLine*> Morphology::BaseForms(std::string_view word,
                                                    Pos pos) const {
  std::vector<const IndexLine*> found;
  auto add = [&](std::string_view lemma) {
    const IndexLine* line = Find(lemma, pos);
    // Each lemma has one pointer per table, so comparing pointers is enough to drop repeats.
    if (line && std::find(found.begin(), found.end(), line) == found.end()) {
      found.push_back(line);
    }
  };
  add(word);
  auto [from, to] = exceptions_[static_cast<int>(pos)].equal_range(word);
  std::vector<std::string_view> listed;
  for (auto it = from; it != to; ++it) listed.push_back(it->second);
  // The multimap's order is unspecified; the file's is not needed, only a
  // fixed one, so that the same database always gives the same file.
  std::sort(listed.begin(), listed.end());
  for (std::string_view base : listed) add(base);
  std::string candidate;
  for (const SuffixRule& rule : SuffixRules(pos)) {
    // The word must be longer than the suffix, so a bare "s" is not cut down to nothing.
    if (word.size() <= rule.suffix.size() ||
        word.substr(word.size() - rule.suffix.size()) != rule.suffix) {
      continue;
    }
    // The noun "axes" gives "axe" by the rule for "s" and "ax" by the rule for "xes".
    candidate.assign(word.substr(0, word.size() - rule.suffix.size()));
    candidate += rule.replacement;
    add(candidate);
  }
  return found;
}

}  // namespace tavrin::tools::wordnet
