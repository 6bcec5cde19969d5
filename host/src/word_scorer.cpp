#include "word_scorer.h"

namespace tavrin::host {

double WordScorer::Score(TAVRIN_ULONG first, TAVRIN_ULONG second) {
  return api_.CountWS(first, second, tuning_.alpha, tuning_.w_class,
                      tuning_.w_frame, tuning_.w_def, tuning_.bonus);
}

SensePairScore WordScorer::Best(const std::vector<TAVRIN_ULONG>& first,
                                const std::vector<TAVRIN_ULONG>& second) {
  SensePairScore best;
  bool have = false;
  for (TAVRIN_ULONG a : first) {
    for (TAVRIN_ULONG b : second) {
      const double score = Score(a, b);
      if (!have || score > best.score) {
        best = {score, a, b};
        have = true;
      }
    }
  }
  return best;
}

}  // namespace tavrin::host
