#include "neighbours.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <unordered_set>

#include "parallel_for.h"
#include "tavrin_kb.h"
#include "word_lookup.h"

namespace tavrin::host {
namespace {

// Entries that share a synonym group with one of `senses`.
std::unordered_set<TAVRIN_ULONG> SynonymsOf(
    const std::vector<TAVRIN_ULONG>& senses) {
  std::unordered_set<TAVRIN_ULONG> synonyms;
  for (const tavrin::kb::EntryList group : tavrin::kb::SynonymGroups()) {
    const bool holds = std::any_of(group.begin(), group.end(), [&](auto e) {
      return std::find(senses.begin(), senses.end(), e) != senses.end();
    });
    if (holds) synonyms.insert(group.begin(), group.end());
  }
  return synonyms;
}

// A query's per-candidate arrays (about 7 MB for WordNet), kept by the
// calling thread from one query to the next. A host that asks many queries
// in turn, a table's worker above all, would otherwise take them from the
// system and fault them in again every time (a Dask worker's allocator
// gives back all it can: some 2,000 page faults a query).
struct QueryScratch {
  std::vector<TAVRIN_ULONG> scored;
  std::vector<SensePairScore> best;
  std::vector<std::size_t> order;
  std::vector<double> bound;
  std::vector<std::size_t> by_bound;
};

}  // namespace

std::vector<Neighbour> NearestEntries(
    const std::vector<TAVRIN_ULONG>& senses, const Tuning& tuning,
    const SenseChoice& rule, bool with_self, unsigned jobs, std::size_t top_k,
    const std::function<void(std::size_t done)>& progress) {
  NeighbourQuery query;
  query.rule = rule;
  query.with_self = with_self;
  query.jobs = jobs;
  query.top_k = top_k;
  return NearestEntries(senses, tuning, query, progress);
}

std::vector<Neighbour> NearestEntries(
    const std::vector<TAVRIN_ULONG>& senses, const Tuning& tuning,
    const NeighbourQuery& query,
    const std::function<void(std::size_t done)>& progress) {
  const TAVRIN_ULONG entries = EntryCount();
  thread_local QueryScratch scratch;
  std::vector<TAVRIN_ULONG>& scored = scratch.scored;
  scored.clear();
  if (query.candidates != nullptr) {
    for (TAVRIN_ULONG e : *query.candidates) {
      if (e < entries) scored.push_back(e);
    }
    std::sort(scored.begin(), scored.end());
    scored.erase(std::unique(scored.begin(), scored.end()), scored.end());
  } else {
    scored.resize(entries);
    std::iota(scored.begin(), scored.end(), TAVRIN_ULONG{0});
  }
  if (!query.pos.empty()) {
    scored.erase(std::remove_if(scored.begin(), scored.end(),
                                [&](TAVRIN_ULONG e) {
                                  return tavrin::kb::PosOf(e) != query.pos;
                                }),
                 scored.end());
  }
  if (query.language) {
    const WordLanguage wanted = *query.language;
    scored.erase(std::remove_if(scored.begin(), scored.end(),
                                [&](TAVRIN_ULONG e) {
                                  return LanguageOfWord(tavrin::kb::WordOf(
                                             e)) != wanted;
                                }),
                 scored.end());
  }
  if (!query.with_self) {
    scored.erase(std::remove_if(scored.begin(), scored.end(),
                                [&](TAVRIN_ULONG e) {
                                  return std::find(senses.begin(), senses.end(),
                                                   e) != senses.end();
                                }),
                 scored.end());
  }
  if (!query.with_synonyms) {
    const std::unordered_set<TAVRIN_ULONG> synonyms = SynonymsOf(senses);
    scored.erase(std::remove_if(scored.begin(), scored.end(),
                                [&](TAVRIN_ULONG e) {
                                  return synonyms.count(e) != 0 &&
                                         std::find(senses.begin(), senses.end(),
                                                   e) == senses.end();
                                }),
                 scored.end());
  }

  const std::vector<int> ranks = SenseRanks(senses);
  // Every place is written below before it is read.
  std::vector<SensePairScore>& best = scratch.best;
  best.resize(scored.size());
  const unsigned workers = WorkerCount(scored.size(), query.jobs);
  std::vector<WordScorer> scorers(workers, WordScorer(tuning, query.rule));
  // Each worker's one-candidate lists, reused: two allocations per candidate
  // were a tenth of a query's time.
  std::vector<std::vector<TAVRIN_ULONG>> candidate(workers,
                                                   std::vector<TAVRIN_ULONG>(1));
  std::vector<std::vector<int>> candidate_rank(workers, std::vector<int>(1));
  const auto take = [&](unsigned worker, std::size_t i) {
    candidate[worker][0] = scored[i];
    candidate_rank[worker][0] = tavrin::kb::SenseRankOf(scored[i]);
  };
  const auto score = [&](unsigned worker, std::size_t i) {
    take(worker, i);
    best[i] = scorers[worker].BestRanked(senses, ranks, candidate[worker],
                                         candidate_rank[worker]);
  };
  // A search over most of the dictionary reads every entry's data: filled
  // here on several threads rather than one by one by the query's workers.
  if (scored.size() >= entries / 2) scorers[0].PrepareForEveryEntry();
  // A list of the k best entries needs only the candidates that can reach
  // them. Each candidate's bound (at least its score) comes cheap; the
  // candidates of the highest bounds are scored first, and the k-th best
  // of their scores is a floor: a candidate bounded below it is beaten by
  // k others and cannot be in the list, so it is not scored (and takes no
  // place in the order). Lists by word or group need more than the k best
  // entries, so they score every candidate.
  const std::size_t seeds =
      std::min(scored.size(), std::max<std::size_t>(32, query.top_k * 4));
  const bool prune = !query.per_word && !query.per_group && query.top_k > 0 &&
                     seeds < scored.size() && scorers[0].CanBound();
  if (!prune) {
    ParallelFor(scored.size(), query.jobs, score, progress);
  } else {
    std::vector<double>& bound = scratch.bound;
    bound.resize(scored.size());
    ParallelFor(scored.size(), query.jobs, [&](unsigned worker, std::size_t i) {
      take(worker, i);
      bound[i] = scorers[worker].BestRankedBound(
          senses, ranks, candidate[worker], candidate_rank[worker]);
    });
    std::vector<std::size_t>& by_bound = scratch.by_bound;
    by_bound.resize(scored.size());
    std::iota(by_bound.begin(), by_bound.end(), std::size_t{0});
    // A NaN bound bounds nothing: such a candidate goes first.
    const auto key = [&](std::size_t i) {
      return std::isnan(bound[i]) ? std::numeric_limits<double>::infinity()
                                  : bound[i];
    };
    std::nth_element(by_bound.begin(), by_bound.begin() + seeds,
                     by_bound.end(), [&](std::size_t a, std::size_t b) {
                       return key(a) > key(b);
                     });
    const auto offset_progress = [&](std::size_t offset) {
      return progress ? std::function<void(std::size_t)>(
                            [&progress, offset](std::size_t done) {
                              progress(offset + done);
                            })
                      : std::function<void(std::size_t)>();
    };
    ParallelFor(
        seeds, query.jobs,
        [&](unsigned worker, std::size_t k) { score(worker, by_bound[k]); },
        offset_progress(0));
    std::vector<double> seed_scores;
    for (std::size_t k = 0; k < seeds; ++k) {
      const SensePairScore& s = best[by_bound[k]];
      if (s.found && !std::isnan(s.score)) seed_scores.push_back(s.score);
    }
    double floor = -std::numeric_limits<double>::infinity();
    if (seed_scores.size() >= query.top_k) {
      std::nth_element(seed_scores.begin(),
                       seed_scores.begin() + (query.top_k - 1),
                       seed_scores.end(), std::greater<double>());
      floor = seed_scores[query.top_k - 1];
    }
    ParallelFor(
        scored.size() - seeds, query.jobs,
        [&](unsigned worker, std::size_t k) {
          const std::size_t i = by_bound[seeds + k];
          if (bound[i] < floor) {
            best[i] = SensePairScore{};  // not found: no place in the order
          } else {
            score(worker, i);
          }
        },
        offset_progress(seeds));
  }

  // Places in `scored`, of the candidates the rule gave a score.
  std::vector<std::size_t>& order = scratch.order;
  order.clear();
  order.reserve(scored.size());
  for (std::size_t i = 0; i < scored.size(); ++i) {
    if (best[i].found && best[i].score >= query.min_score) order.push_back(i);
  }
  auto place_of = [&](TAVRIN_ULONG query_sense) {
    return std::find(senses.begin(), senses.end(), query_sense) -
           senses.begin();
  };
  const auto before = [&](std::size_t a, std::size_t b) {
    if (best[a].score != best[b].score) return best[a].score > best[b].score;
    const auto qa = place_of(best[a].first);
    const auto qb = place_of(best[b].first);
    if (qa != qb) return qa < qb;
    const int ra = tavrin::kb::SenseRankOf(scored[a]);
    const int rb = tavrin::kb::SenseRankOf(scored[b]);
    if (ra != rb) return ra < rb;
    return scored[a] < scored[b];
  };
  std::vector<Neighbour> nearest;
  if (!query.per_word && !query.per_group) {
    const std::size_t shown = std::min<std::size_t>(query.top_k, order.size());
    std::partial_sort(order.begin(), order.begin() + shown, order.end(),
                      before);
    nearest.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) {
      nearest.push_back({scored[order[i]], best[order[i]]});
    }
    return nearest;
  }
  // One per word or synonym group: the first of its entries in the order
  // above. A group takes one place whichever of its members comes first.
  std::vector<std::int64_t> group_of;
  if (query.per_group) {
    group_of.assign(entries, -1);
    std::int64_t g = 0;
    for (const tavrin::kb::EntryList group : tavrin::kb::SynonymGroups()) {
      for (TAVRIN_ULONG e : group) group_of[e] = g;
      ++g;
    }
  }
  const auto pick = [&](std::size_t end) {
    nearest.clear();
    std::unordered_set<std::string_view> words;
    std::unordered_set<std::int64_t> groups;
    for (std::size_t n = 0; n < end && nearest.size() < query.top_k; ++n) {
      const std::size_t i = order[n];
      if (query.per_word &&
          !words.insert(tavrin::kb::WordOf(scored[i])).second) {
        continue;
      }
      if (query.per_group && group_of[scored[i]] >= 0 &&
          !groups.insert(group_of[scored[i]]).second) {
        continue;
      }
      nearest.push_back({scored[i], best[i]});
    }
  };
  // Most lists are complete within a few times k places; the whole order
  // only when they are not.
  const std::size_t window = std::min<std::size_t>(
      order.size(), std::max<std::size_t>(64, query.top_k * 8));
  std::partial_sort(order.begin(), order.begin() + window, order.end(),
                    before);
  pick(window);
  if (nearest.size() < query.top_k && window < order.size()) {
    std::sort(order.begin(), order.end(), before);
    pick(order.size());
  }
  return nearest;
}

}  // namespace tavrin::host
