// Threads that score relatedness on a knowledge base just loaded, and so
// meet while its table is built, get the scores one thread gets. Run under
// ThreadSanitizer by scripts/test-all.
#include <cstring>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "relatedness.h"
#include "tavrin_kb.h"
#include "tavrin_tuning.h"
#include "word_scorer.h"

namespace {

// The gloss words and links tie entries of different concepts, such as deposit (act) and bank
// (money); the final check needs at least one pair raised this way.
constexpr char kKb[] = R"(concept thing
concept animal : thing
concept act
concept money
entry dog n = animal
entry hound n = animal
entry dog v = act
entry bank n = money
entry bank n = thing
entry deposit v = act
entry wolf n = animal
synonyms dog@1 hound
sense hound dog.n.01 "a tame canine"
sense dog@2 dog.v.01 "follow closely"
sense bank@1 bank.n.02 "a place for money"
sense deposit deposit.v.01 "put money in a bank"
sense wolf wolf.n.01 "a wild dog"
glosswords dog.n.01 wolf
glosswords deposit.v.01 bank
glosswords wolf.n.01 dog
link derivation deposit.v.01 bank.n.02
link derivation dog.v.01 dog.n.01
link hypernym dog.n.01 wolf.n.01
)";

TEST(RelatednessThreadsTest, ThreadsMeetingOnAFreshTableGetOneThreadsScores) {
  ASSERT_TRUE(tavrin::kb::LoadText(kKb, "t.kb").ok);
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  constexpr int kThreads = 8;
  // Sized in full before the threads start; each thread writes its own row, so the results need no
  // lock.
  std::vector<std::vector<double>> got(kThreads,
                                       std::vector<double>(n * n));
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      tavrin::host::WordScorer scorer{tavrin::Tuning{}};
      for (TAVRIN_ULONG step = 0; step < n * n; ++step) {
        // k packs an ordered pair as (k / n, k % n). Thread i starts at pair i and wraps: with n =
        // 7, thread 3 begins at (0, 3) and ends at k = 51 % 49 = 2, pair (0, 2).
        const TAVRIN_ULONG k = (step + static_cast<TAVRIN_ULONG>(i)) % (n * n);
        got[i][k] = tavrin::host::RelatednessOf(scorer, k / n, k % n);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Computed only after the join, since asking earlier would build the table before the threads
  // could meet on it.
  tavrin::host::WordScorer scorer{tavrin::Tuning{}};
  bool raised = false;
  for (TAVRIN_ULONG k = 0; k < n * n; ++k) {
    const double want = tavrin::host::RelatednessOf(scorer, k / n, k % n);
    // Without a pair scoring above the plain score, equal results could come from a table that
    // adds nothing.
    raised = raised || want > scorer.Score(k / n, k % n);
    for (int i = 0; i < kThreads; ++i) {
      ASSERT_EQ(std::memcmp(&got[i][k], &want, sizeof want), 0)
          << "thread " << i << ", entries " << k / n << " and " << k % n;
    }
  }
  EXPECT_TRUE(raised);
}

}  // namespace
