// word_scorer.h - scores of entries and of words (best over their senses)
// through one similarity object.
#ifndef TAVRIN_HOST_WORD_SCORER_H_
#define TAVRIN_HOST_WORD_SCORER_H_

#include <vector>

#include "Tavrin_WS_Api.h"
#include "tavrin_tuning.h"

namespace tavrin::host {

struct SensePairScore {
  double score = 0;
  TAVRIN_ULONG first = 0;   // sense of the first word
  TAVRIN_ULONG second = 0;  // sense of the second word
};

// Owns one CTAVRIN_WS_API object, so one scorer must stay on one thread at a
// time; keep one per worker. Aligned to a cache line because the object's
// match counter is written on every comparison and neighbouring scorers in a
// vector would otherwise share a line across threads.
class alignas(64) WordScorer {
 public:
  explicit WordScorer(const Tuning& tuning) : tuning_(tuning) {}

  double Score(TAVRIN_ULONG first, TAVRIN_ULONG second);

  // The best score over every pair of the two sense lists (neither empty);
  // on equal scores the pair met first, first word's senses outer, wins.
  SensePairScore Best(const std::vector<TAVRIN_ULONG>& first,
                      const std::vector<TAVRIN_ULONG>& second);

 private:
  CTAVRIN_WS_API api_{};
  Tuning tuning_;
};

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_WORD_SCORER_H_
