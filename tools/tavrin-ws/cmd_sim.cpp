// sim WORD1 WORD2 [--all]
#include <string>
#include <vector>

#include "commands.h"
#include "score_format.h"
#include "word_lookup.h"
#include "word_scorer.h"

namespace tavrin::tools::ws {

int RunSim(const Context& context) {
  std::vector<TAVRIN_ULONG> senses[2];
  int status = 0;
  if (!SensesOfOperands(context, senses, &status)) return status;
  host::WordScorer scorer(context.options.tuning,
                          context.options.senses.value_or(host::SenseChoice{}));
  auto print = [&](double score, TAVRIN_ULONG a, TAVRIN_ULONG b) {
    context.out << FormatScore(score) << '\t' << host::SenseName(a) << '\t'
                << host::SenseName(b) << '\n';
  };
  if (context.options.all_senses) {
    for (TAVRIN_ULONG a : senses[0]) {
      for (TAVRIN_ULONG b : senses[1]) print(scorer.Score(a, b), a, b);
    }
  } else {
    const host::SensePairScore best = scorer.Best(senses[0], senses[1]);
    print(best.score, best.first, best.second);
  }
  return Finish(context);
}

}  // namespace tavrin::tools::ws
