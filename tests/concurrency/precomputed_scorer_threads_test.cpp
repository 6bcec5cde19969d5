// Threads that score on one cold precomputed scorer, and so fill its entries
// and hypernym paths at the same time, get CountWS's scores and bounds
// no smaller. Run under ThreadSanitizer by scripts/test-all.
#include <cstring>
#include <thread>
#include <vector>

#include "Tavrin_WS_Api.h"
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
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    for (TAVRIN_ULONG k = 0; k < n; ++k) {
      ASSERT_EQ(std::memcmp(&got[i][k], &expected[i][k], sizeof(double)), 0)
          << "thread " << i << ", entries " << k << " and " << other(k, i);
      ASSERT_GE(bound[i][k], expected[i][k]) << "thread " << i << ", entry " << k;
    }
  }
}

}  // namespace
