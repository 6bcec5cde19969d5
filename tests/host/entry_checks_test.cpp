// Entry numbers from a host's caller: refused when the knowledge base does
// not have them, where the similarity library would answer as if they were
// entries.
#include "entry_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "tavrin_kb.h"
#include "tavrin_tuning.h"
#include "test_kb.h"

namespace tavrin::host {
namespace {

TEST(EntryChecksTest, NumbersTheKnowledgeBaseLacksAreRefused) {
  WordScorer scorer(Tuning{});
  const TAVRIN_ULONG past_end = tavrin_test::kTestKbEntries;
  const TAVRIN_ULONG largest = 0xFFFFFFFFu;
  // What the refusal spares the caller: two entries that do not exist
  // score as if they were alike.
  ASSERT_TRUE(tavrin::kb::LoadText(tavrin_test::kTestKb, "t.kb").ok);
  EXPECT_EQ(scorer.Score(past_end, largest), 0.875);

  const struct {
    TAVRIN_ULONG first, second;
    std::string message;  // empty: accepted
  } cases[] = {
      {0, 1, ""},
      {0, past_end - 1, ""},
      {past_end, 0,
       "entry 16 does not exist, expected an entry number from 0 to 15"},
      {0, past_end,
       "entry 16 does not exist, expected an entry number from 0 to 15"},
      {largest, 0,
       "entry 4294967295 does not exist, expected an entry number from 0 to "
       "15"},
  };
  CTAVRIN_WS_API api{};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
    double score = -1;
    bool related = true;
    const Status scored = ScoreEntries(scorer, c.first, c.second, &score);
    const Status judged =
        JudgeEntries(api, c.first, c.second, REL_SYNSET, &related);
    EXPECT_EQ(scored.message, c.message);
    EXPECT_EQ(judged.message, c.message);
    if (c.message.empty()) {
      EXPECT_EQ(score, scorer.Score(c.first, c.second));
      EXPECT_FALSE(related);  // no index loaded
    } else {
      EXPECT_EQ(score, -1);  // untouched
      EXPECT_TRUE(related);
    }
  }
  std::string name;
  EXPECT_TRUE(NameEntry(0, &name).ok);
  EXPECT_EQ(name, "doctor@1");
  EXPECT_FALSE(NameEntry(past_end, &name).ok);
  EXPECT_FALSE(CheckEntries({0, 3, past_end}).ok);
  EXPECT_TRUE(CheckEntries({0, 3, past_end - 1}).ok);
  bool related;
  EXPECT_EQ(JudgeEntries(api, 0, 1, 0xFF0D, &related).message,
            "relation code 65293 is none of REL_SYNSET, REL_PAIR_A and "
            "REL_PAIR_B");
}

TEST(EntryChecksTest, EveryNumberIsRefusedWithoutAKnowledgeBase) {
  tavrin::kb::Unload();
  WordScorer scorer(Tuning{});
  double score = -1;
  const Status status = ScoreEntries(scorer, 0, 0, &score);
  EXPECT_EQ(status.message,
            "entry 0 does not exist: no knowledge base is loaded");
  EXPECT_EQ(score, -1);
  ASSERT_TRUE(tavrin::kb::LoadText("concept a\n", "empty.kb").ok);
  EXPECT_EQ(CheckEntry(0).message,
            "entry 0 does not exist: the knowledge base has no entries");
}

}  // namespace
}  // namespace tavrin::host
