// The precomputed scorer gives CountWS's double bit for bit: every pair of
// the sample knowledge base and many pairs of generated ones, under tunings
// that reach every term (and the IEEE corners of a zero divisor), entries
// out of range, and a reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "kb_generator.h"
#include "neighbours.h"
#include "precomputed_scorer.h"
#include "tavrin_kb.h"
#include "tavrin_tuning.h"
#include "word_scorer.h"

namespace tavrin::host {
namespace {

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<Tuning> Tunings() {
  std::vector<Tuning> tunings(1);  // the defaults
  tunings.push_back({0.7f, 0.3f, 0.2f, 0.4f, 0.1f});
  tunings.push_back({3.0f, 1.1f, 0.9f, 2.5f, -0.7f});
  // alpha 0: a class term of 0 / 0 between entries with a common class, and
  // of 0 / steps otherwise; large weights bring out the rounding of the
  // class numerator to single precision.
  tunings.push_back({0.0f, 0.0f, 1.0f, 1.0f, 0.0f});
  tunings.push_back({1e-3f, 1e30f, 3.3e-5f, 7e7f, 1e-20f});
  return tunings;
}

// Compares the two engines on `pairs` under every tuning; stops at the first
// difference.
void ExpectSameScores(
    const std::vector<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>>& pairs) {
  const PrecomputedScorer engine;
  CTAVRIN_WS_API ws;
  for (const Tuning& t : Tunings()) {
    for (const auto& [a, b] : pairs) {
      const double expected =
          ws.CountWS(a, b, t.alpha, t.w_class, t.w_frame, t.w_def, t.bonus);
      const double got = engine.Score(a, b, t);
      if (!SameBits(expected, got)) {
        ADD_FAILURE() << "entries " << a << " and " << b << " under alpha "
                      << t.alpha << ": CountWS " << expected
                      << ", precomputed " << got;
        return;
      }
      // The bound a search prunes by: never below the score, and no finite
      // number where the score is NaN (a NaN is never pruned).
      const double bound = engine.UpperBound(a, b, t);
      const bool holds = std::isnan(got)
                             ? std::isnan(bound) || std::isinf(bound)
                             : bound >= got;
      if (!holds) {
        ADD_FAILURE() << "entries " << a << " and " << b << " under alpha "
                      << t.alpha << ": score " << got << ", bound " << bound;
        return;
      }
    }
    // A search bounds through the first entry's path places: the same
    // double. Pairs by first entry, so that each entry's places are set once.
    auto by_first = pairs;
    std::sort(by_first.begin(), by_first.end());
    auto places = std::make_unique<PrecomputedScorer::PathPlaces>();
    for (std::size_t k = 0; k < by_first.size(); ++k) {
      const auto [a, b] = by_first[k];
      if (k == 0 || by_first[k - 1].first != a) engine.PlacesOf(a, places.get());
      const double searched = engine.UpperBound(a, b, t);
      const double placed = engine.UpperBound(*places, b, t);
      if (!SameBits(searched, placed)) {
        ADD_FAILURE() << "entries " << a << " and " << b << " under alpha "
                      << t.alpha << ": bound " << searched
                      << ", through the path places " << placed;
        return;
      }
    }
  }
}

std::vector<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>> AllPairs() {
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  std::vector<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>> pairs;
  for (TAVRIN_ULONG a = 0; a < n; ++a) {
    for (TAVRIN_ULONG b = 0; b < n; ++b) pairs.push_back({a, b});
  }
  return pairs;
}

// `count` random pairs, then pairs of entries with the same main concept
// (where the role-pair and negation tests come in), at most `same_cap`.
std::vector<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>> SomePairs(
    std::size_t count, std::size_t same_cap, unsigned seed) {
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  std::mt19937 random(seed);
  std::uniform_int_distribution<TAVRIN_ULONG> entry(0, n - 1);
  std::vector<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>> pairs;
  for (std::size_t i = 0; i < count; ++i) {
    pairs.push_back({entry(random), entry(random)});
  }
  std::size_t same = 0;
  for (TAVRIN_ULONG a = 0; a < n && same < same_cap; ++a) {
    for (TAVRIN_ULONG b = 0; b < n && same < same_cap; ++b) {
      if (DicApi.Get_DEF(a)->Node[0].Sememe ==
          DicApi.Get_DEF(b)->Node[0].Sememe) {
        pairs.push_back({a, b});
        ++same;
      }
    }
  }
  return pairs;
}

class PrecomputedScorerTest : public ::testing::Test {
 protected:
  void TearDown() override { tavrin::kb::Unload(); }
  static void LoadSample() {
    const tavrin::kb::Status loaded = tavrin::kb::LoadFile(TAVRIN_SAMPLE_KB);
    ASSERT_TRUE(loaded.ok) << loaded.message;
  }
};

TEST_F(PrecomputedScorerTest, EveryPairOfTheSample) {
  LoadSample();
  ExpectSameScores(AllPairs());
}

TEST_F(PrecomputedScorerTest, GeneratedKnowledgeBases) {
  // Shares well above WordNet's, so that events, materials, links, frames
  // and negated twins are common.
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    tavrin::tools::KbGeneratorOptions options;
    options.entries = 2000;
    options.concepts = 300;
    options.depth = 10 + static_cast<std::uint32_t>(seed);
    options.frame_share = 0.3;
    options.event_share = 0.4;
    options.link_share = 0.3;
    options.negation_share = 0.1;
    options.seed = seed;
    std::ostringstream text;
    ASSERT_TRUE(tavrin::tools::GenerateKb(options, text));
    const tavrin::kb::Status loaded =
        tavrin::kb::LoadText(text.str(), "generated.kb");
    ASSERT_TRUE(loaded.ok) << loaded.message;
    SCOPED_TRACE(seed);
    ExpectSameScores(SomePairs(20000, 20000, static_cast<unsigned>(seed)));
  }
}

// The bound prunes: under the defaults most pairs of the sample are bounded
// well below the score of an entry against itself; a tuning it cannot bound
// gives infinity.
TEST_F(PrecomputedScorerTest, BoundsAreTightEnoughToPrune) {
  LoadSample();
  const PrecomputedScorer engine;
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  std::size_t low = 0;
  for (TAVRIN_ULONG a = 0; a < n; ++a) {
    for (TAVRIN_ULONG b = 0; b < n; ++b) {
      low += engine.UpperBound(a, b, Tuning{}) < 0.6;
    }
  }
  EXPECT_GT(low, n * n / 2);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Tuning& t : std::vector<Tuning>{{0.0f, 0.5f, 0.1f, 0.2f, 0.1f},
                                             {1.5f, -0.5f, 0.1f, 0.2f, 0.1f},
                                             {1.5f, 0.5f, 0.1f, 0.2f, -0.1f},
                                             {1.5f, 0.5f, inf, 0.2f, 0.1f},
                                             {nan, 0.5f, 0.1f, 0.2f, 0.1f}}) {
    EXPECT_TRUE(std::isinf(engine.UpperBound(1, 2, t))) << t.alpha;
  }
  EXPECT_TRUE(std::isinf(engine.UpperBound(n, 2, Tuning{})));
  auto places = std::make_unique<PrecomputedScorer::PathPlaces>();
  engine.PlacesOf(n, places.get());
  EXPECT_TRUE(std::isinf(engine.UpperBound(*places, 2, Tuning{})));
  engine.PlacesOf(1, places.get());
  EXPECT_TRUE(std::isinf(engine.UpperBound(*places, n, Tuning{})));
}

// Neighbour lists, which the precomputed engine's queries prune by the
// bound, are those of the library engine, which scores every candidate:
// every rule, small and large k, filters, and candidates that tie.
void ExpectSameNeighbours(const std::vector<TAVRIN_ULONG>& senses) {
  std::vector<NeighbourQuery> queries;
  for (const SenseRule rule : {SenseRule::kMax, SenseRule::kWeighted,
                               SenseRule::kRanked, SenseRule::kFirst}) {
    for (const std::size_t k : {std::size_t{1}, std::size_t{10},
                                std::size_t{40}}) {
      NeighbourQuery q;
      q.rule.rule = rule;
      q.top_k = k;
      q.jobs = k == 10 ? 3 : 1;
      queries.push_back(q);
    }
  }
  NeighbourQuery strong_decay;
  strong_decay.rule.rule = SenseRule::kRanked;
  strong_decay.rule.decay = 0.9;
  queries.push_back(strong_decay);
  NeighbourQuery self_and_floor;
  self_and_floor.with_self = true;
  self_and_floor.min_score = 0.3;
  queries.push_back(self_and_floor);
  NeighbourQuery nouns;
  nouns.pos = "n";
  nouns.with_synonyms = false;
  queries.push_back(nouns);
  for (std::size_t i = 0; i < queries.size(); ++i) {
    SCOPED_TRACE("query " + std::to_string(i));
    SetDefaultScoreEngine(ScoreEngine::kLibrary);
    const std::vector<Neighbour> want =
        NearestEntries(senses, Tuning{}, queries[i]);
    SetDefaultScoreEngine(ScoreEngine::kPrecomputed);
    const std::vector<Neighbour> got =
        NearestEntries(senses, Tuning{}, queries[i]);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t n = 0; n < got.size(); ++n) {
      ASSERT_EQ(got[n].entry, want[n].entry) << n;
      ASSERT_TRUE(SameBits(got[n].best.score, want[n].best.score)) << n;
      ASSERT_EQ(got[n].best.first, want[n].best.first) << n;
    }
  }
}

TEST_F(PrecomputedScorerTest, PrunedNeighbourListsAreTheLibrarys) {
  LoadSample();
  for (const char* word : {"dog", "bank", "car"}) {
    SCOPED_TRACE(word);
    ExpectSameNeighbours(tavrin::kb::FindEntries(word));
  }
  for (std::uint64_t seed : {4u, 5u}) {
    tavrin::tools::KbGeneratorOptions options;
    options.entries = 3000;
    options.concepts = 200;
    options.frame_share = 0.3;
    options.event_share = 0.3;
    options.negation_share = 0.1;
    options.seed = seed;
    std::ostringstream text;
    ASSERT_TRUE(tavrin::tools::GenerateKb(options, text));
    ASSERT_TRUE(tavrin::kb::LoadText(text.str(), "generated.kb").ok);
    SCOPED_TRACE(seed);
    for (TAVRIN_ULONG e : {TAVRIN_ULONG{0}, TAVRIN_ULONG{1234},
                           TAVRIN_ULONG{2999}}) {
      ExpectSameNeighbours(tavrin::kb::FindEntries(tavrin::kb::WordOf(e)));
    }
  }
}

TEST_F(PrecomputedScorerTest, EntriesOutOfRangeAndNothingLoaded) {
  // Before any load every entry is out of range.
  ExpectSameScores({{0, 0}, {0, 7}, {0xFFFFFFFFu, 3}});
  LoadSample();
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  ExpectSameScores(
      {{n, 0}, {0, n}, {n, n}, {n + 1, 5}, {0xFFFFFFFFu, n - 1}});
}

TEST_F(PrecomputedScorerTest, AWordScorerFollowsAReload) {
  LoadSample();
  WordScorer scorer(Tuning{}, {}, ScoreEngine::kPrecomputed);
  CTAVRIN_WS_API ws;
  const Tuning t;
  const auto library = [&](TAVRIN_ULONG a, TAVRIN_ULONG b) {
    return ws.CountWS(a, b, t.alpha, t.w_class, t.w_frame, t.w_def, t.bonus);
  };
  EXPECT_TRUE(SameBits(scorer.Score(3, 40), library(3, 40)));

  // Another knowledge base at possibly the same addresses: the scorer made
  // for the first must not be used for it.
  tavrin::tools::KbGeneratorOptions options;
  options.entries = 500;
  options.concepts = 100;
  std::ostringstream text;
  ASSERT_TRUE(tavrin::tools::GenerateKb(options, text));
  ASSERT_TRUE(tavrin::kb::LoadText(text.str(), "generated.kb").ok);
  const std::uint32_t generation = tavrin::kb::LoadedGeneration();
  EXPECT_NE(PrecomputedScorer::ForLoadedKb()->generation(), 0u);
  EXPECT_EQ(PrecomputedScorer::ForLoadedKb()->generation(), generation);
  for (TAVRIN_ULONG a = 0; a < 500; a += 7) {
    for (TAVRIN_ULONG b = 0; b < 500; b += 11) {
      ASSERT_TRUE(SameBits(scorer.Score(a, b), library(a, b)))
          << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace tavrin::host

namespace tavrin::host {
namespace {

// One scorer asked for the bounds of one word's senses and then of
// another's, as a worker that serves several queries does: each bound is
// at least the score it bounds, never one worked out from the senses of
// the word asked about before.
TEST_F(PrecomputedScorerTest, OneScorerBoundsEachWordInTurn) {
  LoadSample();
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  for (const SenseRule rule : {SenseRule::kMax, SenseRule::kRanked}) {
    SCOPED_TRACE(static_cast<int>(rule));
    WordScorer scorer(Tuning{}, SenseChoice{rule}, ScoreEngine::kPrecomputed);
    ASSERT_TRUE(scorer.CanBound());
    for (const char* word : {"dog", "bank", "car", "dog"}) {
      SCOPED_TRACE(word);
      const std::vector<TAVRIN_ULONG> senses = tavrin::kb::FindEntries(word);
      ASSERT_FALSE(senses.empty());
      std::vector<int> ranks;
      for (TAVRIN_ULONG s : senses) ranks.push_back(tavrin::kb::SenseRankOf(s));
      std::size_t below_one = 0;
      for (TAVRIN_ULONG e = 0; e < n; ++e) {
        const std::vector<TAVRIN_ULONG> other = {e};
        const std::vector<int> other_rank = {tavrin::kb::SenseRankOf(e)};
        const double bound =
            scorer.BestRankedBound(senses, ranks, other, other_rank);
        const SensePairScore best =
            scorer.BestRanked(senses, ranks, other, other_rank);
        ASSERT_TRUE(best.found);
        ASSERT_GE(bound, best.score) << "entry " << e;
        below_one += bound < 1;
      }
      // A bound that holds by being infinite would prune nothing.
      EXPECT_GT(below_one, n / 2);
    }
  }
}

}  // namespace
}  // namespace tavrin::host
