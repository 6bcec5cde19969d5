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
  std::vector<TAVRIN_ULONG> everything(EntryCount());
  std::iota(everything.begin(), everything.end(), TAVRIN_ULONG{0});
  return NearestAmong(senses, everything, tuning, rule, with_self, jobs, top_k,
                      progress);
}

std::vector<Neighbour> NearestAmong(
    const std::vector<TAVRIN_ULONG>& senses,
    const std::vector<TAVRIN_ULONG>& candidates, const Tuning& tuning,
    const SenseChoice& rule, bool with_self, unsigned jobs, std::size_t top_k,
    const std::function<void(std::size_t done)>& progress) {
  const std::size_t count = candidates.size();
  const std::vector<int> ranks = SenseRanks(senses);
  // Indexed by the candidate's place in `candidates`.
  std::vector<SensePairScore> best(count);
  std::vector<int> rank_of(count, 0);
  std::vector<WordScorer> scorers(WorkerCount(count, jobs),
                                  WordScorer(tuning, rule));
  ParallelFor(
      count, jobs,
      [&](unsigned worker, std::size_t place) {
        const TAVRIN_ULONG other = candidates[place];
        rank_of[place] = SenseRankOf(other);
        best[place] = scorers[worker].BestRanked(senses, ranks, {other},
                                                 {rank_of[place]});
      },
      progress);

  std::vector<std::size_t> order;
  order.reserve(count);
  for (std::size_t place = 0; place < count; ++place) {
    if (!best[place].found) continue;
    if (with_self || std::find(senses.begin(), senses.end(),
                               candidates[place]) == senses.end()) {
      order.push_back(place);
    }
  }
  auto place_of = [&](TAVRIN_ULONG query_sense) {
    return std::find(senses.begin(), senses.end(), query_sense) -
           senses.begin();
  };
  const std::size_t shown = std::min<std::size_t>(top_k, order.size());
  std::partial_sort(order.begin(), order.begin() + shown, order.end(),
                    [&](std::size_t a, std::size_t b) {
                      if (best[a].score != best[b].score) {
                        return best[a].score > best[b].score;
                      }
                      const auto qa = place_of(best[a].first);
                      const auto qb = place_of(best[b].first);
                      if (qa != qb) return qa < qb;
                      if (rank_of[a] != rank_of[b]) {
                        return rank_of[a] < rank_of[b];
                      }
                      // Dictionary order, whatever the candidates' order.
                      return candidates[a] < candidates[b];
                    });
  std::vector<Neighbour> nearest;
  nearest.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    nearest.push_back({candidates[order[i]], best[order[i]]});
  }
  return nearest;
}

}  // namespace tavrin::host
