#include "word_scorer.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "parallel_for.h"
#include "relatedness.h"
#include "tavrin_kb.h"
#include "word_lookup.h"

namespace tavrin::host {

// SenseWeight of each entry of the loaded knowledge base under one
// exponent, worked out on the entry's first use and kept: a neighbour query
// weighs every candidate, a table of queries every candidate again and
// again, and each weight is a pow. Any number of threads may ask at once
// (two that meet on one entry store the same value).
class SenseWeightTable {
 public:
  SenseWeightTable(std::uint32_t generation, double exponent)
      : generation_(generation),
        exponent_(exponent),
        entries_(DisApi.GetUnitNum()),
        ready_(new std::atomic<std::uint8_t>[entries_]()),
        values_(new std::atomic<double>[entries_]) {}

  bool Serves(std::uint32_t generation, double exponent) const {
    return generation == generation_ &&
           std::memcmp(&exponent, &exponent_, sizeof exponent) == 0;
  }

  // Every entry's weight, on up to `threads` threads; at once when done.
  void FillAll(const SenseChoice& rule, unsigned threads) {
    if (all_ready_.load(std::memory_order_acquire)) return;
    ParallelForBlocks(entries_, 4096, threads,
                      [this, &rule](std::size_t begin, std::size_t end) {
                        for (std::size_t e = begin; e < end; ++e) {
                          Of(rule, static_cast<TAVRIN_ULONG>(e));
                        }
                      });
    all_ready_.store(true, std::memory_order_release);
  }

  double Of(const SenseChoice& rule, TAVRIN_ULONG entry) {
    if (entry >= entries_) return SenseWeight(rule, entry);
    if (ready_[entry].load(std::memory_order_acquire) != 0) {
      return values_[entry].load(std::memory_order_relaxed);
    }
    const double weight = SenseWeight(rule, entry);
    values_[entry].store(weight, std::memory_order_relaxed);
    ready_[entry].store(1, std::memory_order_release);
    return weight;
  }

 private:
  const std::uint32_t generation_;
  const double exponent_;
  const TAVRIN_ULONG entries_;
  std::unique_ptr<std::atomic<std::uint8_t>[]> ready_;
  std::unique_ptr<std::atomic<double>[]> values_;
  std::atomic<bool> all_ready_{false};
};

namespace {

// The table of the loaded knowledge base for `exponent`, shared by every
// scorer until a load or another exponent replaces it.
std::shared_ptr<SenseWeightTable> WeightTableFor(double exponent) {
  static std::mutex mutex;
  static std::shared_ptr<SenseWeightTable> current;
  const std::uint32_t generation = tavrin::kb::LoadedGeneration();
  std::lock_guard<std::mutex> lock(mutex);
  if (current == nullptr || !current->Serves(generation, exponent)) {
    current = std::make_shared<SenseWeightTable>(generation, exponent);
  }
  return current;
}

}  // namespace

WordScorer::WordScorer(const Tuning& tuning, SenseChoice senses,
                       ScoreEngine engine)
    : tuning_(tuning), senses_(senses), engine_(engine) {
  if (engine_ == ScoreEngine::kPrecomputed) {
    precomputed_ = PrecomputedScorer::ForLoadedKb();
  }
}

const PrecomputedScorer& WordScorer::Precomputed() {
  if (precomputed_ == nullptr ||
      precomputed_->generation() != tavrin::kb::LoadedGeneration()) {
    precomputed_ = PrecomputedScorer::ForLoadedKb();
  }
  return *precomputed_;
}

double WordScorer::Score(TAVRIN_ULONG first, TAVRIN_ULONG second) {
  if (engine_ == ScoreEngine::kPrecomputed) {
    return Precomputed().Score(first, second, tuning_);
  }
  return api_.CountWS(first, second, tuning_.alpha, tuning_.w_class,
                      tuning_.w_frame, tuning_.w_def, tuning_.bonus);
}

double WordScorer::PairScore(TAVRIN_ULONG first, TAVRIN_ULONG second) {
  if (senses_.measure == Measure::kRelatedness) {
    return RelatednessOf(*this, first, second);
  }
  return Score(first, second);
}

double WordScorer::PairScoreAbove(TAVRIN_ULONG first, TAVRIN_ULONG second,
                                  double floor) {
  if (senses_.measure == Measure::kRelatedness) {
    return RelatednessAbove(*this, first, second, floor);
  }
  // A pair bounded at or below the floor cannot win: its bound stands in
  // for its score, and the matching is spared.
  if (engine_ == ScoreEngine::kPrecomputed &&
      floor > -std::numeric_limits<double>::infinity()) {
    const PrecomputedScorer& precomputed = Precomputed();
    const double bound = precomputed.UpperBound(first, second, tuning_);
    if (bound <= floor) return bound;
    return precomputed.Score(first, second, tuning_);
  }
  return Score(first, second);
}

SensePairScore WordScorer::Best(const std::vector<TAVRIN_ULONG>& first,
                                const std::vector<TAVRIN_ULONG>& second) {
  if (senses_.rule == SenseRule::kMax ||
      (senses_.rule == SenseRule::kWeighted && tavrin::kb::HasUseCounts())) {
    static const std::vector<int> kNoRanks;
    return BestRanked(first, kNoRanks, second, kNoRanks);
  }
  return BestRanked(first, SenseRanks(first), second, SenseRanks(second));
}

std::optional<double> WordScorer::BestOfWords(std::string_view first,
                                              std::string_view second,
                                              std::string_view pos) {
  const TypedSenses a = FindTypedSenses(first, pos);
  const TypedSenses b = FindTypedSenses(second, pos);
  // A word without senses gives no score rather than 0, which keeps it apart from a low score.
  if (a.senses.empty() || b.senses.empty()) return std::nullopt;
  const SensePairScore best = Best(a.senses, b.senses);
  if (!best.found) return std::nullopt;
  return best.score;
}

template <class ScorePair>
SensePairScore WordScorer::BestRankedWith(
    const std::vector<TAVRIN_ULONG>& first, const std::vector<int>& first_ranks,
    const std::vector<TAVRIN_ULONG>& second,
    const std::vector<int>& second_ranks, ScorePair&& pair_score) {
  SensePairScore best;
  bool have = false;
  // Each sense's weight once, not once a pair.
  const bool weighted =
      senses_.rule == SenseRule::kWeighted && tavrin::kb::HasUseCounts();
  if (weighted) {
    // A neighbour query asks with one word's senses against every
    // candidate in turn: its weights are kept while the senses stay.
    if (weights_ == nullptr ||
        !weights_->Serves(tavrin::kb::LoadedGeneration(),
                          senses_.weight_exponent)) {
      weights_ = WeightTableFor(senses_.weight_exponent);
    }
    if (first != weighed_first_ ||
        weighed_generation_ != tavrin::kb::LoadedGeneration()) {
      weighed_first_ = first;
      weighed_generation_ = tavrin::kb::LoadedGeneration();
      first_weights_.resize(first.size());
      for (std::size_t i = 0; i < first.size(); ++i) {
        first_weights_[i] = weights_->Of(senses_, first[i]);
      }
    }
    second_weights_.resize(second.size());
    for (std::size_t j = 0; j < second.size(); ++j) {
      second_weights_[j] = weights_->Of(senses_, second[j]);
    }
  }
  for (std::size_t i = 0; i < first.size(); ++i) {
    for (std::size_t j = 0; j < second.size(); ++j) {
      double score;
      // What the pair's own score must pass to beat the best so far, once
      // the rule's factor is applied: only a pair above it can win.
      auto above = [&](double factor) {
        if (!have || !(factor > 0)) {
          return -std::numeric_limits<double>::infinity();
        }
        return factor == 1.0 ? best.score : best.score / factor * (1 - 1e-12);
      };
      switch (senses_.rule) {
        case SenseRule::kMax:
          score = pair_score(i, j, above(1.0));
          break;
        case SenseRule::kWeighted: {
          const double factor =
              weighted ? first_weights_[i] * second_weights_[j] : 1.0;
          score = pair_score(i, j, above(factor));
          if (weighted) score = score * first_weights_[i] * second_weights_[j];
          break;
        }
        case SenseRule::kFirst:
          if (first_ranks[i] != 1 || second_ranks[j] != 1) continue;
          score = pair_score(i, j, above(1.0));
          break;
        case SenseRule::kRanked:
        default: {
          const double factor =
              std::pow(1.0 - senses_.decay,
                       (first_ranks[i] - 1) + (second_ranks[j] - 1));
          score = pair_score(i, j, above(factor)) * factor;
          break;
        }
      }
      if (!have || score > best.score) {
        best = {score, first[i], second[j], true};
        have = true;
      }
    }
  }
  return best;
}

SensePairScore WordScorer::BestRanked(const std::vector<TAVRIN_ULONG>& first,
                                      const std::vector<int>& first_ranks,
                                      const std::vector<TAVRIN_ULONG>& second,
                                      const std::vector<int>& second_ranks) {
  return BestRankedWith(
      first, first_ranks, second, second_ranks,
      [this, &first, &second](std::size_t i, std::size_t j, double floor) {
        return PairScoreAbove(first[i], second[j], floor);
      });
}

void WordScorer::PrepareForEveryEntry() {
  if (engine_ != ScoreEngine::kPrecomputed) return;
  const PrecomputedScorer& precomputed = Precomputed();
  precomputed.FillAll();
  if (senses_.rule == SenseRule::kWeighted && tavrin::kb::HasUseCounts()) {
    if (weights_ == nullptr ||
        !weights_->Serves(tavrin::kb::LoadedGeneration(),
                          senses_.weight_exponent)) {
      weights_ = WeightTableFor(senses_.weight_exponent);
    }
    weights_->FillAll(senses_, PrecomputedScorer::kFillThreads);
  }
}

bool WordScorer::CanBound() const {
  if (engine_ != ScoreEngine::kPrecomputed ||
      senses_.measure != Measure::kSimilarity) {
    return false;
  }
  // The rule's factors must not be negative, or a larger pair score would
  // give a smaller product.
  switch (senses_.rule) {
    case SenseRule::kMax:
    case SenseRule::kFirst:
      return true;
    case SenseRule::kRanked:
      return std::isfinite(senses_.decay) && senses_.decay <= 1;
    case SenseRule::kWeighted:
      return std::isfinite(senses_.weight_exponent);
  }
  return false;
}

double WordScorer::BestRankedBound(const std::vector<TAVRIN_ULONG>& first,
                                   const std::vector<int>& first_ranks,
                                   const std::vector<TAVRIN_ULONG>& second,
                                   const std::vector<int>& second_ranks) {
  if (!CanBound()) return std::numeric_limits<double>::infinity();
  const PrecomputedScorer& precomputed = Precomputed();
  // A search bounds the same senses against every candidate in turn: the
  // places of their paths are set once for all of them.
  const std::uint32_t generation = tavrin::kb::LoadedGeneration();
  if (first != placed_first_ || placed_generation_ != generation) {
    placed_first_ = first;
    placed_generation_ = generation;
    first_places_.resize(first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
      precomputed.PlacesOf(first[i], &first_places_[i]);
    }
  }
  const SensePairScore bound = BestRankedWith(
      first, first_ranks, second, second_ranks,
      [this, &precomputed, &second](std::size_t i, std::size_t j, double) {
        return precomputed.UpperBound(first_places_[i], second[j], tuning_);
      });
  return bound.found ? bound.score : -std::numeric_limits<double>::infinity();
}

double SenseWeight(const SenseChoice& rule, TAVRIN_ULONG entry) {
  if (!tavrin::kb::HasUseCounts()) return 1.0;
  const tavrin::kb::SenseUses uses = tavrin::kb::UsesOf(entry);
  return std::pow((uses.uses + 1.0) / (uses.most_uses + 1.0),
                  rule.weight_exponent);
}

double SenseRuleFactor(const SenseChoice& rule, TAVRIN_ULONG first,
                       int first_rank, TAVRIN_ULONG second, int second_rank) {
  switch (rule.rule) {
    case SenseRule::kWeighted:
      return SenseWeight(rule, first) * SenseWeight(rule, second);
    case SenseRule::kRanked:
      return std::pow(1.0 - rule.decay, (first_rank - 1) + (second_rank - 1));
    case SenseRule::kMax:
    case SenseRule::kFirst:
      break;
  }
  return 1.0;
}

SenseChoice NeighbourRule(SenseChoice asked) {
  if (asked.rule != SenseRule::kWeighted) return asked;
  // A list leads with the word's commonest senses: the weights count at
  // full strength (linear in the uses), so that the synonyms of a sense
  // used a third as often as the commonest fall below its near kinds.
  asked.weight_exponent = 1.0;
  if (!tavrin::kb::HasUseCounts()) asked.rule = SenseRule::kRanked;
  return asked;
}

SenseChoice DefaultNeighborSenses() { return NeighbourRule(SenseChoice()); }

// Counts earlier senses of the same part of speech, so the list must be in sense order: n, v, n,
// n, v gives 1, 1, 2, 3, 2.
std::vector<int> SenseRanks(const std::vector<TAVRIN_ULONG>& senses) {
  std::vector<int> ranks(senses.size());
  for (std::size_t i = 0; i < senses.size(); ++i) {
    const std::string_view pos = tavrin::kb::PosOf(senses[i]);
    int rank = 1;
    for (std::size_t k = 0; k < i; ++k) {
      if (tavrin::kb::PosOf(senses[k]) == pos) ++rank;
    }
    ranks[i] = rank;
  }
  return ranks;
}

}  // namespace tavrin::host
