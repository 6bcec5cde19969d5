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

  const TAVRIN_ULONG entries = EntryCount();
  std::vector<SensePairScore> best(entries);
  std::vector<WordScorer> scorers(WorkerCount(entries, context.options.jobs),
                                  WordScorer(context.options.tuning));
  ParallelFor(
      entries, context.options.jobs,
      [&](unsigned worker, std::size_t entry) {
        const TAVRIN_ULONG other = static_cast<TAVRIN_ULONG>(entry);
        best[entry] = scorers[worker].Best(senses, {other});
      },
      ProgressLine(context, entries, "entries"));

  // Best first; equal scores in dictionary order, so the list does not
  // depend on how the work was split.
  std::vector<TAVRIN_ULONG> order(entries);
  std::iota(order.begin(), order.end(), TAVRIN_ULONG{0});
  const std::size_t shown =
      std::min<std::size_t>(context.options.top_k, order.size());
  std::partial_sort(order.begin(), order.begin() + shown, order.end(),
                    [&](TAVRIN_ULONG a, TAVRIN_ULONG b) {
                      if (best[a].score != best[b].score) {
                        return best[a].score > best[b].score;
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
