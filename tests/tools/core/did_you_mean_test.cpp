// The suggestion after an unknown command or option.
#include "did_you_mean.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::tools {
namespace {

TEST(EditDistanceTest, CountsInsertsDeletesReplacementsAndSwaps) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t distance;
  } cases[] = {
      {"", "", 0},          {"sim", "sim", 0},      {"", "abc", 3},
      {"simm", "sim", 1},   {"sm", "sim", 1},       {"sin", "sim", 1},
      {"explian", "explain", 1},  // one swap, not two replacements
      {"ab", "ba", 1},      {"abc", "ca", 3},       {"neighbours", "neighbors", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(EditDistance(c.b, c.a), c.distance) << c.b << " " << c.a;
  }
}

TEST(DidYouMeanTest, NamesTheNearestKnownNameWhenNearEnough) {
  const std::vector<std::string_view> known = {"sim", "pairs", "neighbors",
                                               "eval", "rel", "info"};
  struct Case {
    const char* typed;
    const char* suggestion;
  } cases[] = {
      {"simm", "; did you mean 'sim'?"},
      {"neighbours", "; did you mean 'neighbors'?"},
      {"paris", "; did you mean 'pairs'?"},
      {"evl", "; did you mean 'eval'?"},
      {"sim", ""},         // known: nothing to suggest
      {"frobnicate", ""},  // too far from everything
      {"xyz", ""},         // three edits from 'sim' on three letters
      {"", ""},
      {"re", "; did you mean 'rel'?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DidYouMean(c.typed, known), c.suggestion) << c.typed;
  }
  // Of two at the same distance, the first listed.
  EXPECT_EQ(DidYouMean("rim", {"sim", "rel"}), "; did you mean 'sim'?");
  EXPECT_EQ(DidYouMean("rim", {}), "");
}

}  // namespace
}  // namespace tavrin::tools
