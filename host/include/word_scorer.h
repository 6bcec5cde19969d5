// word_scorer.h - scores of entries and of words (the senses of two words
// combined by a sense rule) through one similarity object.
#ifndef TAVRIN_HOST_WORD_SCORER_H_
#define TAVRIN_HOST_WORD_SCORER_H_

#include <memory>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "precomputed_scorer.h"
#include "sense_choice.h"
#include "tavrin_tuning.h"

namespace tavrin::host {

class SenseWeightTable;

struct SensePairScore {
  double score = 0;
  TAVRIN_ULONG first = 0;   // sense of the first word
  TAVRIN_ULONG second = 0;  // sense of the second word
  // False when the sense rule scored no pair (under kFirst, an entry that
  // is no word's first sense); the other fields are then meaningless.
  bool found = false;
};

// Scores sense pairs with the precomputed scorer of the loaded knowledge base
// (the same floats as CountWS), or with CountWS itself under
// ScoreEngine::kLibrary. Owns one CTAVRIN_WS_API object, so one scorer must
// stay on one thread at a time; keep one per worker. Aligned to a cache line because the object's
// match counter is written on every comparison and neighbouring scorers in a
// vector would otherwise share a line across threads.
class alignas(64) WordScorer {
 public:
  // Under kPrecomputed the scorer of the loaded knowledge base is taken
  // here, so that its tables are allocated before any worker thread starts.
  explicit WordScorer(const Tuning& tuning, SenseChoice senses = {},
                      ScoreEngine engine = DefaultScoreEngine());
  // A copy gets a similarity object of its own: the object holds only the
  // match counter of its current score (and no index tables here).
  WordScorer(const WordScorer& other)
      : tuning_(other.tuning_),
        senses_(other.senses_),
        engine_(other.engine_),
        precomputed_(other.precomputed_) {}
  WordScorer& operator=(const WordScorer& other) = default;

  // CountWS(first, second) under the scorer's tuning.
  double Score(TAVRIN_ULONG first, TAVRIN_ULONG second);
  // The score of one sense pair under the sense rule's measure: Score
  // itself for similarity, RelatednessOf (relatedness.h) for relatedness.
  // What Best and its kin combine.
  double PairScore(TAVRIN_ULONG first, TAVRIN_ULONG second);
  const Tuning& tuning() const { return tuning_; }

  // The word score of two sense lists (neither empty), each a word's
  // entries in file order, under the sense rule; on equal scores the pair
  // met first, first word's senses outer, wins.
  SensePairScore Best(const std::vector<TAVRIN_ULONG>& first,
                      const std::vector<TAVRIN_ULONG>& second);

  // The word score of two words as a user types them (FindTypedSenses,
  // `pos` for a word that names no part of speech of its own): what a pair
  // line of `pairs` or `eval` scores. Empty when a word is unknown or the
  // sense rule scored no pair.
  std::optional<double> BestOfWords(std::string_view first,
                                    std::string_view second,
                                    std::string_view pos = {});

  // The same with the ranks of the senses given (1 for the commonest).
  SensePairScore BestRanked(const std::vector<TAVRIN_ULONG>& first,
                            const std::vector<int>& first_ranks,
                            const std::vector<TAVRIN_ULONG>& second,
                            const std::vector<int>& second_ranks);

  // Readies at once what scores against most of the dictionary read: under
  // kPrecomputed every entry's data (PrecomputedScorer::FillAll) and, under
  // the weighted rule, every entry's weight, filled on several threads
  // before a search instead of one by one inside it.
  void PrepareForEveryEntry();

  // Whether BestRankedBound bounds: the precomputed engine, the similarity
  // measure and a rule whose factors are not negative.
  bool CanBound() const;
  // A double no smaller than BestRanked(...).score for the same senses
  // (-infinity when BestRanked would find no pair), from the precomputed
  // scorer's UpperBound of each sense pair under the rule's own factors:
  // a search for the best entries may skip one whose bound is below what
  // it already holds. +infinity when !CanBound() or the tuning is one
  // UpperBound cannot bound.
  double BestRankedBound(const std::vector<TAVRIN_ULONG>& first,
                         const std::vector<int>& first_ranks,
                         const std::vector<TAVRIN_ULONG>& second,
                         const std::vector<int>& second_ranks);

 private:
  // The precomputed scorer of the loaded knowledge base.
  const PrecomputedScorer& Precomputed();
  // BestRanked with `pair_score(i, j, floor)` scoring the pair of first[i]
  // and second[j].
  template <class ScorePair>
  SensePairScore BestRankedWith(const std::vector<TAVRIN_ULONG>& first,
                                const std::vector<int>& first_ranks,
                                const std::vector<TAVRIN_ULONG>& second,
                                const std::vector<int>& second_ranks,
                                ScorePair&& pair_score);
  // PairScore for a search that only needs scores above `floor`: a pair
  // that cannot rise above it may get any value up to it instead.
  double PairScoreAbove(TAVRIN_ULONG first, TAVRIN_ULONG second,
                        double floor);

  CTAVRIN_WS_API api_{};
  Tuning tuning_;
  SenseChoice senses_;
  ScoreEngine engine_;
  // The precomputed scorer last used; replaced when a load has made another
  // knowledge base current.
  std::shared_ptr<const PrecomputedScorer> precomputed_;
  // kWeighted: the weights of the senses of one Best call, kept from call
  // to call; those of the first senses while they stay the same senses.
  std::vector<TAVRIN_ULONG> weighed_first_;
  std::uint32_t weighed_generation_ = 0;  // of the knowledge base weighed
  std::shared_ptr<SenseWeightTable> weights_;  // the kept weights
  std::vector<double> first_weights_;
  std::vector<double> second_weights_;
  // BestRankedBound: the path places of the first senses it last bounded,
  // kept while they stay the same senses of the same knowledge base.
  std::vector<TAVRIN_ULONG> placed_first_;
  std::uint32_t placed_generation_ = 0;
  std::vector<PrecomputedScorer::PathPlaces> first_places_;
};

// kWeighted: the weight of one sense (1 on a knowledge base without use
// counts, where the rule is the best over all senses).
double SenseWeight(const SenseChoice& rule, TAVRIN_ULONG entry);

// A neighbour list answers "which words are like this word", which readers
// take to mean its common senses: under kMax every synonym of every rare
// sense ties at the top (a fire-iron before a puppy for "dog"). So
// neighbours weigh the senses by their uses, at full strength (exponent 1),
// or on a knowledge base without use counts rank them (file order standing
// for commonness): either lowers the rare ones and breaks the ties.
// NeighbourRule makes a neighbour query's rule of the rule asked for (only
// kWeighted changes); DefaultNeighborSenses is that of the default rule.
// Both ask the loaded knowledge base.
SenseChoice NeighbourRule(SenseChoice asked);
SenseChoice DefaultNeighborSenses();

// What the rule multiplies a sense pair's score by: the ranked rule's decay
// for the senses' ranks, the weighted rule's two weights, else 1. Explain
// output uses it to show the factor the scorer applied.
double SenseRuleFactor(const SenseChoice& rule, TAVRIN_ULONG first,
                       int first_rank, TAVRIN_ULONG second, int second_rank);

// Ranks of a word's senses given in file order: each sense's place among
// the senses of its part of speech, from 1.
std::vector<int> SenseRanks(const std::vector<TAVRIN_ULONG>& senses);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_WORD_SCORER_H_
