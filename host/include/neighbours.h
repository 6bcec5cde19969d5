// neighbours.h - the entries most similar to a word, over the whole
// dictionary, on several threads.
#ifndef TAVRIN_HOST_NEIGHBOURS_H_
#define TAVRIN_HOST_NEIGHBOURS_H_

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Tavrin_Def.h"
#include "sense_choice.h"
#include "tavrin_tuning.h"
#include "word_language.h"
#include "word_scorer.h"

namespace tavrin::host {

struct Neighbour {
  TAVRIN_ULONG entry = 0;
  // The best score of `entry` against the word's senses; `best.first` is
  // the sense that gave it, `best.second` the entry itself.
  SensePairScore best;
};

// Scores every entry of the dictionary against each of `senses` (a word's
// entries in file order, not empty), combined by `rule`, on `jobs` threads
// (0: one per hardware thread) and returns the `top_k` best, best first.
// The word's own senses are left out unless `with_self`. Equal scores (the
// synonyms of one sense share one definition) put the neighbours of the
// word's earlier sense first, then the candidate's commoner sense, then
// dictionary order, so the list does not depend on how the work was split.
// `progress` as for ParallelFor, counting entries.
std::vector<Neighbour> NearestEntries(
    const std::vector<TAVRIN_ULONG>& senses, const Tuning& tuning,
    const SenseChoice& rule, bool with_self, unsigned jobs, std::size_t top_k,
    const std::function<void(std::size_t done)>& progress = {});

// What a neighbour list holds, beyond the defaults of the call above.
struct NeighbourQuery {
  SenseChoice rule = DefaultNeighborSenses();
  bool with_self = false;       // keep the word's own senses
  bool with_synonyms = true;    // keep entries of a synonym group of theirs
  // Candidates of this part of speech only (as the file spells it); empty
  // for any.
  std::string pos;
  // Candidates whose word is in this language only; none for any.
  std::optional<WordLanguage> language;
  // Only these entries are scored (a candidate list); null for every entry
  // of the dictionary.
  const std::vector<TAVRIN_ULONG>* candidates = nullptr;
  // Neighbours scoring at least this; the list stops at the first below.
  double min_score = -std::numeric_limits<double>::infinity();
  // One neighbour per word, its best-placed entry, instead of one per entry.
  bool per_word = false;
  // One neighbour per synonym group, its best-placed entry: a group of ten
  // synonyms takes one place of the list, not ten.
  bool per_group = false;
  unsigned jobs = 0;
  std::size_t top_k = 10;  // at most this many
};

// The same with every choice of `query`; the order and its ties as above.
std::vector<Neighbour> NearestEntries(
    const std::vector<TAVRIN_ULONG>& senses, const Tuning& tuning,
    const NeighbourQuery& query,
    const std::function<void(std::size_t done)>& progress = {});

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_NEIGHBOURS_H_
