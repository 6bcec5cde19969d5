// The precomputed scorer gives CountWS's double bit for bit: every pair of
// the sample knowledge base and many pairs of generated ones, under tunings
// that reach every term (and the IEEE corners of a zero divisor), entries
// out of range, and a reload.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "kb_generator.h"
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
