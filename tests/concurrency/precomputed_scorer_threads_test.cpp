// Threads that score on one cold precomputed scorer, and so fill its entries
// and hypernym paths at the same time (one of them filling every entry on
// threads of its own), get CountWS's scores and bounds no smaller. Run under ThreadSanitizer by scripts/test-all.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "neighbours.h"
#include "gtest/gtest.h"
#include "precomputed_scorer.h"
#include "tavrin_kb.h"
#include "tavrin_tuning.h"

namespace {

TEST(PrecomputedScorerThreadsTest, ThreadsFillingOneScorerGetTheLibraryScores) {
  ASSERT_TRUE(tavrin::kb::LoadFile(TAVRIN_SAMPLE_KB).ok);
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  ASSERT_GT(n, 100u);
  constexpr int kThreads = 8;
  // Thread i scores entry k against entry (7k + i) mod n, or, for odd i,
  // against itself (equal main sememes: the role-pair and negation tests
  // and the data only they read), k from a place of its own, so that
  // threads meet on entries (with events and negation nodes among them)
  // while others fill them.
  const auto other = [n](TAVRIN_ULONG k, int i) {
    return i % 2 == 1 ? k : (7 * k + i) % n;
  };
  const tavrin::Tuning t;
  CTAVRIN_WS_API ws;
  std::vector<std::vector<double>> expected(kThreads, std::vector<double>(n));
  for (int i = 0; i < kThreads; ++i) {
    for (TAVRIN_ULONG k = 0; k < n; ++k) {
      expected[i][k] = ws.CountWS(k, other(k, i), t.alpha, t.w_class,
                                  t.w_frame, t.w_def, t.bonus);
    }
  }

  const tavrin::host::PrecomputedScorer engine;
  std::vector<std::vector<double>> got(kThreads, std::vector<double>(n));
  std::vector<std::vector<double>> bound(kThreads, std::vector<double>(n));
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      for (TAVRIN_ULONG step = 0; step < n; ++step) {
        const TAVRIN_ULONG k = (step + i * (n / kThreads)) % n;
        // Half the even threads ask the bound first, which fills too.
        if (i % 4 == 0) bound[i][k] = engine.UpperBound(k, other(k, i), t);
        got[i][k] = engine.Score(k, other(k, i), t);
        if (i % 4 != 0) bound[i][k] = engine.UpperBound(k, other(k, i), t);
      }
    });
  }
  // And one fills every entry on threads of its own meanwhile, as a
  // search over the whole dictionary does first.
  threads.emplace_back([&engine] { engine.FillAll(3); });
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    for (TAVRIN_ULONG k = 0; k < n; ++k) {
      ASSERT_EQ(std::memcmp(&got[i][k], &expected[i][k], sizeof(double)), 0)
          << "thread " << i << ", entries " << k << " and " << other(k, i);
      ASSERT_GE(bound[i][k], expected[i][k]) << "thread " << i << ", entry " << k;
    }
  }
}

// Neighbour lists under the weighted rule on several threads, whose
// workers weigh the same query senses and meet on the shared weight table
// and on the bounds of a cold scorer, are the one-thread lists.
TEST(PrecomputedScorerThreadsTest, WeightedNeighbourListsOnThreadsAreOneThreads) {
  std::ifstream in(TAVRIN_SAMPLE_KB, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf()
       << "\nuses bank@1 30\nuses bank@2 4\nuses light@2 12\n"
          "uses fish@1 7\nuses mouse@2 1\n";
  ASSERT_TRUE(tavrin::kb::LoadText(text.str(), "uses.kb").ok);
  ASSERT_TRUE(tavrin::kb::HasUseCounts());
  tavrin::host::NeighbourQuery query;
  query.rule.rule = tavrin::host::SenseRule::kWeighted;
  query.top_k = 12;
  for (const char* word : {"bank", "light", "fish"}) {
    const std::vector<TAVRIN_ULONG> senses = tavrin::kb::FindEntries(word);
    // The threads first, while the first word's scorer and weights are
    // cold.
    std::vector<std::vector<tavrin::host::Neighbour>> got(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
      threads.emplace_back([&, i] {
        tavrin::host::NeighbourQuery q = query;
        q.jobs = 3;
        got[i] = tavrin::host::NearestEntries(senses, tavrin::Tuning{}, q);
      });
    }
    for (std::thread& thread : threads) thread.join();
    query.jobs = 1;
    const auto one = tavrin::host::NearestEntries(senses, tavrin::Tuning{},
                                                  query);
    for (const auto& list : got) {
      ASSERT_EQ(list.size(), one.size()) << word;
      for (std::size_t n = 0; n < one.size(); ++n) {
        EXPECT_EQ(list[n].entry, one[n].entry) << word << " " << n;
        EXPECT_EQ(list[n].best.score, one[n].best.score) << word << " " << n;
      }
    }
  }
}

}  // namespace
