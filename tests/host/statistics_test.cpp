// Rank and correlation arithmetic, against values worked out by hand.
#include "statistics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tavrin::host {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;

TEST(AverageRanksTest, TiedValuesShareTheMeanOfTheirRanks) {
  EXPECT_THAT(AverageRanks({7, 5, 9, 7}), ElementsAre(2.5, 1, 4, 2.5));
  EXPECT_THAT(AverageRanks({3, 3, 3}), ElementsAre(2, 2, 2));
  EXPECT_THAT(AverageRanks({0.5, -1, 2}), ElementsAre(2, 1, 3));
  EXPECT_TRUE(AverageRanks({}).empty());
}

TEST(CorrelationTest, MatchesHandComputedValues) {
  // x = 1..5, y = (2, 4, 5, 4, 5): means 3 and 4, Sxy = 6, Sxx = 10,
  // Syy = 6, so r = 6 / sqrt(60). Ranks of y are (1, 2.5, 4.5, 2.5, 4.5):
  // Sxy = 7, Syy = 9, so rho = 7 / sqrt(90).
  const std::vector<double> x = {1, 2, 3, 4, 5};
  const std::vector<double> y = {2, 4, 5, 4, 5};
  EXPECT_THAT(*Pearson(x, y), DoubleNear(0.7745966692414834, 1e-15));
  EXPECT_THAT(*Spearman(x, y), DoubleNear(0.7378647873726218, 1e-15));
  // Both are symmetric in their arguments.
  EXPECT_THAT(*Pearson(y, x), DoubleNear(0.7745966692414834, 1e-15));
  EXPECT_THAT(*Spearman(y, x), DoubleNear(0.7378647873726218, 1e-15));
}

TEST(CorrelationTest, SpearmanSeesOnlyTheOrder) {
  // A monotone but non-linear relation: rank correlation 1, Pearson below.
  const std::vector<double> x = {1, 2, 3, 4};
  const std::vector<double> y = {1, 10, 100, 1000};
  EXPECT_DOUBLE_EQ(*Spearman(x, y), 1.0);
  EXPECT_LT(*Pearson(x, y), 0.95);
  EXPECT_DOUBLE_EQ(*Spearman(x, {4, 3, 2, 1}), -1.0);
  EXPECT_DOUBLE_EQ(*Pearson(x, {8, 6, 4, 2}), -1.0);
}

TEST(CorrelationTest, LargeOffsetsDoNotCancel) {
  // A one-pass formula loses everything here: the spread is tiny next to
  // the values.
  const std::vector<double> x = {1e9 + 1, 1e9 + 2, 1e9 + 3};
  const std::vector<double> y = {1, 2, 3};
  EXPECT_DOUBLE_EQ(*Pearson(x, y), 1.0);
}

TEST(CorrelationTest, UndefinedCasesGiveNothing) {
  EXPECT_FALSE(Pearson({}, {}));
  EXPECT_FALSE(Pearson({1}, {2}));
  EXPECT_FALSE(Pearson({1, 2}, {1, 2, 3}));
  EXPECT_FALSE(Pearson({1, 1, 1}, {1, 2, 3}));  // no spread in x
  EXPECT_FALSE(Pearson({1, 2, 3}, {4, 4, 4}));  // no spread in y
  EXPECT_FALSE(Spearman({2, 2}, {1, 3}));
  EXPECT_FALSE(Spearman({1, 2}, {1, 2, 3}));
}

TEST(EvaluateTest, CorrelatesOnlyTheCoveredPairs) {
  // The uncovered pair's rating (100) would wreck the correlation if it
  // were paired with anything.
  const Evaluation e = Evaluate({1, 100, 2, 3, 4, 5},
                                {1.0, std::nullopt, 2.0, 3.0, 4.0, 5.0});
  EXPECT_EQ(e.pairs, 6u);
  EXPECT_EQ(e.covered, 5u);
  EXPECT_DOUBLE_EQ(*e.coverage, 5.0 / 6.0);
  EXPECT_DOUBLE_EQ(*e.spearman, 1.0);
  EXPECT_DOUBLE_EQ(*e.pearson, 1.0);
}

TEST(EvaluateTest, NoPairsOrTooFewCoveredLeaveTheFiguresUndefined) {
  const Evaluation none = Evaluate({}, {});
  EXPECT_EQ(none.pairs, 0u);
  EXPECT_FALSE(none.coverage);
  EXPECT_FALSE(none.spearman);
  const Evaluation one = Evaluate({1, 2}, {0.5, std::nullopt});
  EXPECT_DOUBLE_EQ(*one.coverage, 0.5);
  EXPECT_FALSE(one.spearman);
  EXPECT_FALSE(one.pearson);
}

}  // namespace
}  // namespace tavrin::host
