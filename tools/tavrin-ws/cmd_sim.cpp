// sim WORD1 WORD2 [--all] [--explain] [--gloss]
#include <cmath>
#include <string>
#include <vector>

#include "commands.h"
#include "explain_format.h"
#include "relatedness.h"
#include "relatedness_format.h"
#include "score_explanation.h"
#include "score_format.h"
#include "sense_text.h"
#include "word_lookup.h"
#include "word_scorer.h"

namespace tavrin::tools::ws {

int RunSim(const Context& context) {
  std::vector<TAVRIN_ULONG> senses[2];
  int status = 0;
  // The first unknown word ends the run here, with its message already written and its exit status
  // in `status`.
  if (!SensesOfOperands(context, senses, &status)) return status;
  const host::SenseChoice rule =
      SenseRuleOf(context, host::SenseChoice{});
  host::WordScorer scorer(context.options.tuning, rule);
  // Ranks as the scorer counts them: among the senses in play, so that a
  // sense named with @N is the first of its word here.
  const std::vector<int> sense_ranks[2] = {host::SenseRanks(senses[0]),
                                           host::SenseRanks(senses[1])};
  // Finds an entry's rank through its position in that operand's sense list, since `senses` and
  // `sense_ranks` run in parallel. An entry that is not in the list gets rank 1.
  auto rank_in = [&](int side, TAVRIN_ULONG entry) {
    for (std::size_t i = 0; i < senses[side].size(); ++i) {
      if (senses[side][i] == entry) return sense_ranks[side][i];
    }
    return 1;
  };
  // `a` has to be a sense of WORD1 and `b` one of WORD2, because the ranks are looked up by side.
  auto print = [&](double score, TAVRIN_ULONG a, TAVRIN_ULONG b) {
    context.out << host::FormatScore(score) << '\t' << host::SenseName(a) << '\t'
                << host::SenseName(b) << '\n';
    if (context.options.gloss) {
      for (TAVRIN_ULONG entry : {a, b}) {
        context.out << "gloss\t" << host::SenseName(entry) << '\t'
                    << host::GlossOrDefinition(entry) << '\n';
      }
    }
    if (!context.options.explain) return;
    const int ranks[2] = {rank_in(0, a), rank_in(1, b)};
    // The factor the sense rule applies, as WordScorer applies it.
    const double factor = host::SenseRuleFactor(rule, a, ranks[0], b, ranks[1]);
    WriteExplanation(host::ExplainScore(a, b, context.options.tuning), factor,
                     ranks, rule.rule == host::SenseRule::kWeighted,
                     context.out);
    // The score is already known here; this call is made again only to fill `terms` for printing,
    // and its result is dropped.
    if (rule.measure == host::Measure::kRelatedness) {
      host::RelatednessTerms terms;
      host::RelatednessOf(scorer, a, b, &terms);
      WriteRelatedness(terms, factor, context.out);
    }
  };
  if (context.options.all_senses) {
    bool first = true;
    for (TAVRIN_ULONG a : senses[0]) {
      for (TAVRIN_ULONG b : senses[1]) {
        // The blank line goes between explained pairs, not before the first or after the last;
        // without --explain the pairs follow each other directly.
        if (context.options.explain && !first) context.out << '\n';
        first = false;
        print(scorer.PairScore(a, b), a, b);
      }
    }
  } else {
    // Without --all one pair stands for both words: the one the scorer picks under the sense rule.
    const host::SensePairScore best = scorer.Best(senses[0], senses[1]);
    print(best.score, best.first, best.second);
  }
  return Finish(context);
}

}  // namespace tavrin::tools::ws
