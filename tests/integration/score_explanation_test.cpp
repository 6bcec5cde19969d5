// The explained score is the score: the terms that `sim --explain` shows,
// taken from the similarity library's own steps, add up to CountWS bit for
// bit, on the sample knowledge base and on a generated one.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "kb_generator.h"
#include "score_explanation.h"
#include "tavrin_kb.h"
#include "tavrin_tuning.h"

namespace tavrin::host {
namespace {

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// How often each branch of the score came up, so that a run that never met
// one cannot pass for having checked it.
struct Branches {
  std::size_t same_main = 0, role_pair = 0, negation = 0, frames = 0,
              event_sub = 0, bonus = 0, no_common_hypernym = 0;
  void Count(const ScoreExplanation& e) {
    same_main += e.same_main;
    role_pair += e.damping == Damping::kRolePair;
    negation += e.damping == Damping::kNegation;
    frames += e.frames;
    event_sub += e.event_subdefinition[0] || e.event_subdefinition[1];
    bonus += e.bonus != 0;
    no_common_hypernym += !e.same_main && e.steps == STEPS_NONE;
  }
};

// Checks `pairs` under the default tuning and a second one with other
// weights; returns the branches met.
Branches CheckPairs(
    const std::vector<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>>& pairs) {
  Tuning other;
  other.alpha = 0.7f;
  other.w_class = 0.3f;
  other.w_frame = 0.2f;
  other.w_def = 0.4f;
  other.bonus = 0.1f;
  Branches branches;
  CTAVRIN_WS_API ws;
  for (const Tuning& t : {Tuning{}, other}) {
    for (const auto& [a, b] : pairs) {
      const double score =
          ws.CountWS(a, b, t.alpha, t.w_class, t.w_frame, t.w_def, t.bonus);
      const ScoreExplanation e = ExplainScore(a, b, t);
      if (!SameBits(e.Total(), score)) {
        ADD_FAILURE() << "entries " << a << " and " << b << ": terms sum to "
                      << e.Total() << ", CountWS gives " << score;
        return branches;
      }
      branches.Count(e);
    }
  }
  return branches;
}

// `count` random pairs, then every pair of entries with the same main
// concept (where the damping tests come in), each at most `same_cap`.
std::vector<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>> PairsOf(
    std::size_t count, std::size_t same_cap) {
  const TAVRIN_ULONG entries = DisApi.GetUnitNum();
  std::mt19937 random(20261222);
  std::uniform_int_distribution<TAVRIN_ULONG> entry(0, entries - 1);
  std::vector<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>> pairs;
  for (std::size_t i = 0; i < count; ++i) {
    pairs.push_back({entry(random), entry(random)});
  }
  std::size_t same = 0;
  for (TAVRIN_ULONG a = 0; a < entries && same < same_cap; ++a) {
    for (TAVRIN_ULONG b = 0; b < entries && same < same_cap; ++b) {
      if (DicApi.Get_DEF(a)->Node[0].Sememe ==
          DicApi.Get_DEF(b)->Node[0].Sememe) {
        pairs.push_back({a, b});
        ++same;
      }
    }
  }
  return pairs;
}

TEST(ScoreExplanationTest, TermsSumToTheScoreOnTheSample) {
  const tavrin::kb::Status loaded = tavrin::kb::LoadFile(TAVRIN_SAMPLE_KB);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  const Branches met = CheckPairs(PairsOf(10000, 20000));
  EXPECT_GT(met.same_main, 100u);
  EXPECT_GT(met.role_pair, 0u);
  EXPECT_GT(met.negation, 0u);
  EXPECT_GT(met.frames, 100u);
  EXPECT_GT(met.event_sub, 100u);
  EXPECT_GT(met.bonus, 100u);
  EXPECT_GT(met.no_common_hypernym, 100u);
}

TEST(ScoreExplanationTest, TermsSumToTheScoreOnAGeneratedKnowledgeBase) {
  tavrin::tools::KbGeneratorOptions options;
  options.entries = 3000;
  options.concepts = 600;
  options.frame_share = 0.3;
  options.negation_share = 0.05;
  std::ostringstream text;
  ASSERT_TRUE(tavrin::tools::GenerateKb(options, text));
  const tavrin::kb::Status loaded =
      tavrin::kb::LoadText(text.str(), "generated.kb");
  ASSERT_TRUE(loaded.ok) << loaded.message;
  const Branches met = CheckPairs(PairsOf(10000, 20000));
  EXPECT_GT(met.same_main, 100u);
  EXPECT_GT(met.negation, 0u);
  EXPECT_GT(met.frames, 100u);
  EXPECT_GT(met.event_sub, 100u);
  EXPECT_GT(met.bonus, 10u);
  EXPECT_GT(met.no_common_hypernym, 100u);
}

}  // namespace
}  // namespace tavrin::host
