#include "neighbours.h"

#include <algorithm>
#include <numeric>

#include "parallel_for.h"
#include "word_lookup.h"

namespace tavrin::host {

std::vector<Neighbour> NearestEntries(
    const std::vector<TAVRIN_ULONG>& senses, const Tuning& tuning,
    const SenseChoice& rule, bool with_self, unsigned jobs, std::size_t top_k,
    const std::function<void(std::size_t done)>& progress) {
  const TAVRIN_ULONG entries = EntryCount();
  const std::vector<int> ranks = SenseRanks(senses);
  std::vector<SensePairScore> best(entries);
  std::vector<int> rank_of(entries, 0);
  std::vector<WordScorer> scorers(WorkerCount(entries, jobs),
                                  WordScorer(tuning, rule));
  ParallelFor(
      entries, jobs,
      [&](unsigned worker, std::size_t entry) {
        const TAVRIN_ULONG other = static_cast<TAVRIN_ULONG>(entry);
        rank_of[entry] = SenseRankOf(other);
        best[entry] = scorers[worker].BestRanked(senses, ranks, {other},
                                                 {rank_of[entry]});
      },
      progress);

  std::vector<TAVRIN_ULONG> order;
  order.reserve(entries);
  for (TAVRIN_ULONG e = 0; e < entries; ++e) {
    if (!best[e].found) continue;
    if (with_self || std::find(senses.begin(), senses.end(), e) == senses.end()) {
      order.push_back(e);
    }
  }
  auto place_of = [&](TAVRIN_ULONG query_sense) {
    return std::find(senses.begin(), senses.end(), query_sense) -
           senses.begin();
  };
  const std::size_t shown = std::min<std::size_t>(top_k, order.size());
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
  std::vector<Neighbour> nearest;
  nearest.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    nearest.push_back({order[i], best[order[i]]});
  }
  return nearest;
}

}  // namespace tavrin::host
