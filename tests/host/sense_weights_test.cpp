// The weighted sense rule on a small knowledge base with use counts: each
// sense pair lowered by its senses' uses against their words' commonest
// senses, and neighbour lists led by a word's commonest senses, one line a
// synonym group when asked.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "neighbours.h"
#include "tavrin_kb.h"
#include "word_lookup.h"
#include "word_scorer.h"

namespace tavrin::host {
namespace {

// "bank" is a riverside three times as often as a money house (3 uses
// against 1, weighed as (1 + 1) / (3 + 1)); "shore" has no uses line.
constexpr char kText[] =
    "concept thing\nconcept land : thing\nconcept money : thing\n"
    "concept firm : money\n"
    "entry bank n = land\nentry bank n = firm\nentry shore n = land\n"
    "entry lender n = firm\nentry brink n = land\nentry bourse n = money\n"
    "synonyms bank@1 shore\nsynonyms bank@2 lender\n"
    "uses bank@1 3\nuses bank@2 1\nuses lender 5\n";

std::vector<TAVRIN_ULONG> Senses(const char* word) {
  return FindTypedSenses(word).senses;
}

class SenseWeightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const tavrin::kb::Status loaded = tavrin::kb::LoadText(kText, "w.kb");
    ASSERT_TRUE(loaded.ok) << loaded.message;
  }
  void TearDown() override { tavrin::kb::Unload(); }
};

TEST_F(SenseWeightsTest, ASensePairIsLoweredByItsSensesUses) {
  const SenseChoice weighted;  // the default rule
  ASSERT_EQ(weighted.rule, SenseRule::kWeighted);
  const TAVRIN_ULONG bank_money = Senses("bank@2")[0];
  const double money_weight = std::pow(2.0 / 4.0, weighted.weight_exponent);
  EXPECT_EQ(SenseWeight(weighted, Senses("bank@1")[0]), 1.0);
  EXPECT_EQ(SenseWeight(weighted, bank_money), money_weight);
  // A word without uses lines: every sense counts 0 against 0.
  EXPECT_EQ(SenseWeight(weighted, Senses("shore")[0]), 1.0);

  WordScorer scorer(Tuning{}, weighted);
  WordScorer plain(Tuning{}, SenseChoice{SenseRule::kMax});
  // Synonyms through the commonest sense score 1; through the rarer sense
  // the score carries that sense's weight.
  EXPECT_EQ(scorer.Best(Senses("bank"), Senses("shore")).score, 1.0);
  const SensePairScore lender = scorer.Best(Senses("bank"), Senses("lender"));
  EXPECT_EQ(lender.first, bank_money);
  EXPECT_EQ(lender.score,
            plain.Score(bank_money, Senses("lender")[0]) * money_weight * 1.0);
  EXPECT_LT(lender.score, plain.Best(Senses("bank"), Senses("lender")).score);
  EXPECT_EQ(SenseRuleFactor(weighted, bank_money, 2, Senses("lender")[0], 1),
            money_weight);
}

// A scorer keeps the weights of the senses it was last asked with; a load
// in between, with the same entry numbers and other counts, must not leave
// it the old ones.
TEST_F(SenseWeightsTest, KeptWeightsFollowEachLoad) {
  WordScorer scorer(Tuning{}, SenseChoice{});
  const std::vector<TAVRIN_ULONG> bank = Senses("bank");
  const std::vector<TAVRIN_ULONG> lender = Senses("lender");
  const double before = scorer.Best(bank, lender).score;
  std::string swapped = kText;
  swapped.replace(swapped.find("uses bank@1 3\nuses bank@2 1"), 27,
                  "uses bank@1 1\nuses bank@2 3");
  ASSERT_TRUE(tavrin::kb::LoadText(swapped, "w.kb").ok);
  ASSERT_EQ(Senses("bank"), bank);
  // The money house is now the commonest sense: its pair weighs 1.
  WordScorer plain(Tuning{}, SenseChoice{SenseRule::kMax});
  EXPECT_EQ(scorer.Best(bank, lender).score, plain.Best(bank, lender).score);
  EXPECT_GT(scorer.Best(bank, lender).score, before);
}

TEST_F(SenseWeightsTest, WithoutUseCountsEverySenseWeighsTheSame) {
  ASSERT_TRUE(tavrin::kb::LoadText(
                  "concept thing\nentry bank n = thing\nentry bank n = thing\n",
                  "plain.kb")
                  .ok);
  const SenseChoice weighted;
  EXPECT_EQ(SenseWeight(weighted, 1), 1.0);
  EXPECT_EQ(SenseRuleFactor(weighted, 1, 2, 0, 1), 1.0);
  // Neighbour lists rank the senses instead, file order standing for use.
  EXPECT_EQ(DefaultNeighborSenses().rule, SenseRule::kRanked);
  EXPECT_EQ(NeighbourRule(SenseChoice{SenseRule::kMax}).rule, SenseRule::kMax);
}

TEST_F(SenseWeightsTest, NeighboursLeadWithTheCommonestSenseAndGroupsOnce) {
  const SenseChoice rule = DefaultNeighborSenses();
  EXPECT_EQ(rule.rule, SenseRule::kWeighted);
  EXPECT_EQ(rule.weight_exponent, 1.0);
  NeighbourQuery query;
  query.top_k = 10;
  std::vector<std::string> names;
  for (const Neighbour& n : NearestEntries(Senses("bank"), Tuning{}, query)) {
    names.push_back(SenseName(n.entry));
  }
  // The riverside's synonym and kin before the money house's synonym,
  // which the rarer sense's weight (2/4 at full strength) lowers.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], "shore@1");
  EXPECT_EQ(names[1], "brink@1");
  EXPECT_EQ(names[2], "lender@1");

  // One line a synonym group, its best-placed member: bank@1 for the
  // riverside's group (bank@1, shore), lender for the money house's, where
  // bank@2 itself carries its weight twice, as query and as candidate.
  NeighbourQuery grouped;
  grouped.with_self = true;
  grouped.per_group = true;
  names.clear();
  for (const Neighbour& n :
       NearestEntries(Senses("bank"), Tuning{}, grouped)) {
    names.push_back(SenseName(n.entry));
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"bank@1", "brink@1", "lender@1", "bourse@1"}));
}

}  // namespace
}  // namespace tavrin::host

namespace tavrin::host {
namespace {

// Use counts are the weighted rule's alone: on a knowledge base that has
// them, the ranked rule still lowers a later sense by its rank and the
// first-sense rule still takes first senses only, for two sense lists and
// for two typed words alike.
TEST_F(SenseWeightsTest, OtherRulesIgnoreTheUseCounts) {
  ASSERT_TRUE(tavrin::kb::HasUseCounts());
  const TAVRIN_ULONG bank_land = Senses("bank@1")[0];
  const TAVRIN_ULONG bank_money = Senses("bank@2")[0];
  const TAVRIN_ULONG lender = Senses("lender")[0];
  WordScorer plain(Tuning{}, SenseChoice{SenseRule::kMax});
  const double money_pair = plain.Score(bank_money, lender);
  const double land_pair = plain.Score(bank_land, lender);
  ASSERT_GT(money_pair * 0.9, land_pair);

  SenseChoice ranked_rule{SenseRule::kRanked};
  WordScorer ranked(Tuning{}, ranked_rule);
  SensePairScore best = ranked.Best(Senses("bank"), Senses("lender"));
  EXPECT_EQ(best.first, bank_money);
  EXPECT_DOUBLE_EQ(best.score, money_pair * (1 - ranked_rule.decay));
  EXPECT_DOUBLE_EQ(*ranked.BestOfWords("bank", "lender"), best.score);

  WordScorer first(Tuning{}, SenseChoice{SenseRule::kFirst});
  best = first.Best(Senses("bank"), Senses("lender"));
  EXPECT_TRUE(best.found);
  EXPECT_EQ(best.first, bank_land);
  EXPECT_EQ(best.score, land_pair);
  EXPECT_EQ(*first.BestOfWords("bank", "lender"), land_pair);

  const SensePairScore max = plain.Best(Senses("bank"), Senses("lender"));
  EXPECT_EQ(max.first, bank_money);
  EXPECT_EQ(max.score, money_pair);
}

}  // namespace
}  // namespace tavrin::host
