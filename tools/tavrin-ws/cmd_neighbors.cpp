// neighbors WORD [-k N]
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "commands.h"
#include "kb_session.h"
#include "numbers.h"
#include "parallel_for.h"
#include "progress_line.h"
#include "tavrin_kb.h"
#include "word_scorer.h"

namespace tavrin::cli {

int RunNeighbors(const Context& context) {
  const std::string& word = context.options.operands[0];
  const std::vector<TAVRIN_ULONG> senses = SensesOf(word);
  if (senses.empty()) {
    return Fail(context, "unknown word '" + word + "' (not in '" +
                             context.kb_path + "')");
  }

  const std::vector<int> ranks = SenseRanks(senses);
  const TAVRIN_ULONG entries = EntryCount();
  std::vector<SensePairScore> best(entries);
  std::vector<WordScorer> scorers(WorkerCount(entries, context.options.jobs),
                                  WordScorer(context.options.tuning,
                                             context.options.senses.value_or(
                                                 DefaultNeighborSenses())));
  std::vector<int> rank_of(entries, 0);
  ParallelFor(
      entries, context.options.jobs,
      [&](unsigned worker, std::size_t entry) {
        const TAVRIN_ULONG other = static_cast<TAVRIN_ULONG>(entry);
        rank_of[entry] = SenseRankOf(other);
        best[entry] = scorers[worker].BestRanked(senses, ranks, {other},
                                                 {rank_of[entry]});
      },
      ProgressLine(context, entries, "entries"));

  // The word's own senses are what it is, not its neighbours, unless asked
  // for.
  std::vector<TAVRIN_ULONG> order;
  order.reserve(entries);
  for (TAVRIN_ULONG e = 0; e < entries; ++e) {
    if (context.options.with_self ||
        std::find(senses.begin(), senses.end(), e) == senses.end()) {
      order.push_back(e);
    }
  }
  // Best first. Equal scores (the synonyms of one sense have one
  // definition) put the neighbours of the query's earlier sense first, then
  // the candidate's commoner sense, then dictionary order, so the list does
  // not depend on how the work was split.
  auto place_of = [&](TAVRIN_ULONG query_sense) {
    return std::find(senses.begin(), senses.end(), query_sense) -
           senses.begin();
  };
  const std::size_t shown =
      std::min<std::size_t>(context.options.top_k, order.size());
  std::partial_sort(order.begin(), order.begin() + shown, order.end(),
                    [&](TAVRIN_ULONG a, TAVRIN_ULONG b) {
                      if (best[a].score != best[b].score) {
                        return best[a].score > best[b].score;
                      }
                      const auto qa = place_of(best[a].first);
                      const auto qb = place_of(best[b].first);
                      if (qa != qb) return qa < qb;
                      if (rank_of[a] != rank_of[b]) {
                        return rank_of[a] < rank_of[b];
                      }
                      return a < b;
                    });
  for (std::size_t i = 0; i < shown; ++i) {
    const TAVRIN_ULONG entry = order[i];
    context.out << FormatScore(best[entry].score) << '\t' << SenseName(entry)
                << '\t' << tavrin::kb::PosOf(entry) << '\t'
                << SenseName(best[entry].first) << '\n';
  }
  return Finish(context);
}

}  // namespace tavrin::cli
