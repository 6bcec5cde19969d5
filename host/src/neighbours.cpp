#include "neighbours.h"

#include <algorithm>
#include <numeric>

#include "parallel_for.h"
#include "word_lookup.h"

namespace tavrin::host {

std::vector<Neighbour> NearestEntries(
    const std::vector<TAVRIN_ULONG>& senses, const Tuning& tuning,
    unsigned jobs, std::size_t top_k,
    const std::function<void(std::size_t done)>& progress) {
  const TAVRIN_ULONG entries = EntryCount();
  std::vector<SensePairScore> best(entries);
  std::vector<WordScorer> scorers(WorkerCount(entries, jobs),
                                  WordScorer(tuning));
  ParallelFor(
      entries, jobs,
      [&](unsigned worker, std::size_t entry) {
        const TAVRIN_ULONG other = static_cast<TAVRIN_ULONG>(entry);
        best[entry] = scorers[worker].Best(senses, {other});
      },
      progress);

  std::vector<TAVRIN_ULONG> order(entries);
  std::iota(order.begin(), order.end(), TAVRIN_ULONG{0});
  const std::size_t shown = std::min<std::size_t>(top_k, order.size());
  std::partial_sort(order.begin(), order.begin() + shown, order.end(),
                    [&](TAVRIN_ULONG a, TAVRIN_ULONG b) {
                      if (best[a].score != best[b].score) {
                        return best[a].score > best[b].score;
                      }
                      return a < b;
                    });
  std::vector<Neighbour> nearest;
  nearest.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    nearest.push_back({order[i], best[order[i]]});
  }
  return nearest;
}

}  // namespace tavrin::host
