// Neighbour queries asked one after another on one thread, as a table's
// worker asks them: the arrays a query keeps for the next must never carry
// anything of an earlier query into a later one.
#include "neighbours.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "word_lookup.h"

namespace tavrin::host {
namespace {

struct Query {
  const char* word;
  NeighbourQuery options;
};

std::vector<Query> Queries(const std::vector<TAVRIN_ULONG>* candidates) {
  std::vector<Query> queries;
  NeighbourQuery every;
  every.top_k = 1000;  // the whole dictionary, ties and all
  queries.push_back({"car", every});
  NeighbourQuery few;
  few.candidates = candidates;
  few.top_k = 3;
  queries.push_back({"car", few});
  NeighbourQuery nouns;
  nouns.pos = "n";
  nouns.with_self = true;
  nouns.rule.rule = SenseRule::kMax;
  queries.push_back({"bank", nouns});
  NeighbourQuery words;
  words.per_word = true;
  words.min_score = 0.2;
  words.jobs = 4;
  queries.push_back({"dog", words});
  return queries;
}

std::vector<Neighbour> Ask(const Query& query) {
  return NearestEntries(SensesOf(query.word), Tuning{}, query.options);
}

void ExpectSame(const std::vector<Neighbour>& got,
                const std::vector<Neighbour>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].entry, want[i].entry) << i;
    EXPECT_EQ(got[i].best.score, want[i].best.score) << i;
    EXPECT_EQ(got[i].best.first, want[i].best.first) << i;
  }
}

TEST(NeighboursTest, QueriesInTurnOnOneThreadAnswerAsOnAFreshThread) {
  const Status loaded = LoadKnowledgeBase(TAVRIN_BUNDLED_KB);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  const std::vector<TAVRIN_ULONG> candidates = {7, 3, 3, 40, 1u << 30};
  const std::vector<Query> queries = Queries(&candidates);
  for (const Query& query : queries) {
    ASSERT_FALSE(SensesOf(query.word).empty()) << query.word;
  }

  // Each query alone, on a thread that has asked nothing before.
  std::vector<std::vector<Neighbour>> alone(queries.size());
  for (std::size_t q = 0; q < queries.size(); ++q) {
    std::thread([&, q] { alone[q] = Ask(queries[q]); }).join();
  }
  ASSERT_GT(alone[0].size(), alone[1].size());

  // All of them in turn on this thread, large after small and back, twice.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t q = 0; q < queries.size(); ++q) {
      SCOPED_TRACE(std::string(queries[q].word) + " #" + std::to_string(q));
      ExpectSame(Ask(queries[q]), alone[q]);
    }
  }
}

}  // namespace
}  // namespace tavrin::host
