// When the system starts fewer threads than asked for: the loops carry on
// with those it starts (the calling thread alone if none), the pair streams
// with the scorers they get, and what cannot run at all is an out-of-memory
// error; never std::terminate with threads left running.
#include "thread_start.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pair_chunks.h"
#include "pair_stream.h"
#include "parallel_for.h"
#include "tavrin_kb.h"
#include "word_lookup.h"
#include "word_pair_scores.h"

namespace tavrin::host {
namespace {

// Lets `count` more threads start, for the life of the object.
class ThreadStartLimit {
 public:
  explicit ThreadStartLimit(int count) { LimitThreadStartsForTesting(count); }
  // A limit of -1 lifts the limit, which the chunk test also passes for its reference run. The
  // destructor does this even when ThreadStartFailure unwinds through the scope, so no limit
  // reaches the next round or test. Don't nest these objects: the end of the inner one would lift
  // the outer one's limit too.
  ~ThreadStartLimit() { LimitThreadStartsForTesting(-1); }
};

TEST(ThreadStartTest, TheLimitRefusesAsTheSystemWould) {
  ThreadStartLimit limit(1);
  std::thread first = StartThread([] {});
  // Joined before the next start is tried: the limit counts starts, not running threads, so a
  // finished thread gives nothing back. Destroying a std::thread that is still joinable would also
  // end the process.
  first.join();
  EXPECT_THROW(StartThread([] {}), std::system_error);
  EXPECT_STREQ(ThreadStartFailure().what(),
               "out of memory: no thread could be started");
}

TEST(ThreadStartTest, ParallelForRunsOnTheThreadsItGets) {
  // 0: the calling thread alone.
  for (int allowed : {0, 1, 3}) {
    SCOPED_TRACE(allowed);
    const std::size_t count = 5000;
    const unsigned asked = 8;
    const unsigned workers = WorkerCount(count, asked);
    std::vector<std::atomic<int>> runs(count);
    std::unique_ptr<std::atomic<bool>[]> busy(new std::atomic<bool>[workers]);
    // new[] here need not give the flags a value, so each is cleared before a worker reads it.
    for (unsigned w = 0; w < workers; ++w) busy[w] = false;
    std::atomic<int> overlaps{0}, out_of_range{0};
    std::atomic<unsigned> highest_worker{0};
    std::vector<std::size_t> progress;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> on_caller{false};
    {
      ThreadStartLimit limit(allowed);
      ParallelFor(
          count, asked,
          [&](unsigned worker, std::size_t index) {
            // Checked before anything else, since busy has only `workers` elements and a higher
            // number would write past its end.
            if (worker >= workers) {
              ++out_of_range;
              return;
            }
            if (std::this_thread::get_id() == caller) on_caller = true;
            // exchange returns the old value: true means another call under the same worker number
            // is still in its body, so per-worker state would be shared by two threads.
            if (busy[worker].exchange(true)) ++overlaps;
            unsigned seen = highest_worker.load();
            // An atomic maximum. A failed exchange reloads `seen`, so the loop ends once this
            // worker's number is stored or another thread has stored one at least as high.
            while (worker > seen &&
                   !highest_worker.compare_exchange_weak(seen, worker)) {
            }
            ++runs[index];
            busy[worker] = false;
          },
          [&](std::size_t done) { progress.push_back(done); });
    }
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i], 1) << i;
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(out_of_range, 0);
    // Worker numbers follow the threads that started, not the 8 asked for: with 3 allowed they
    // stay below 3, and with 0 the caller alone is worker 0.
    EXPECT_LT(highest_worker.load(), std::max(1u, unsigned(allowed)));
    EXPECT_EQ(on_caller.load(), allowed == 0);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), count);
  }
}

class ThreadStartStreamTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const Status loaded = LoadKnowledgeBase(TAVRIN_BUNDLED_KB);
    ASSERT_TRUE(loaded.ok) << loaded.message;
  }
};

TEST_F(ThreadStartStreamTest, PairStreamScoresWithTheScorersItGets) {
  std::vector<StreamedPair> pairs;
  // Adding 3 on the left, rather than subtracting it from the count, keeps the unsigned arithmetic
  // from wrapping when there are fewer than three entries.
  for (TAVRIN_ULONG e = 0; e + 3 < EntryCount() && pairs.size() < 300; ++e) {
    StreamedPair item;
    item.first = tavrin::kb::WordOf(e);
    item.second = tavrin::kb::WordOf(e + 3);
    pairs.push_back(item);
  }
  // Reference scores in the order of `pairs`, made outside any start limit; the streamed scores
  // are compared with them position by position.
  const std::vector<std::optional<double>> expected = ScoreWordPairs(
      Tuning{}, SenseChoice{}, 1, pairs.size(), [&](std::size_t i) {
        return WordPairView{pairs[i].first, pairs[i].second, false};
      });
  // The writer takes the first thread; one scorer more is the least that
  // runs.
  for (int allowed : {0, 1, 2, 3}) {
    SCOPED_TRACE(allowed);
    std::size_t next = 0;
    std::vector<std::optional<double>> got;
    const auto run = [&] {
      ThreadStartLimit limit(allowed);
      return StreamWordPairs(
          Tuning{}, SenseChoice{}, {8, 16},
          [&](StreamedPair* item) {
            // `next` counts the pairs handed out, so finding it still 0 after a throw shows that
            // no input was consumed.
            if (next == pairs.size()) return false;
            *item = pairs[next++];
            return true;
          },
          [&](const StreamedPair&, const std::optional<double>& score) {
            got.push_back(score);
            return true;
          },
          [] { return true; });
    };
    // With 0 not even the writer starts; with 1 it does, but no scorer. Both must throw before a
    // pair is read or a score written.
    if (allowed < 2) {
      EXPECT_THROW(run(), ThreadStartFailure);
      EXPECT_EQ(next, 0u);
      EXPECT_TRUE(got.empty());
      continue;
    }
    const PairStreamResult result = run();
    EXPECT_EQ(result.written, pairs.size());
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i], expected[i]) << i;
    }
  }
}

TEST_F(ThreadStartStreamTest, PairChunksScoreWithTheScorersTheyGet) {
  std::string text;
  for (TAVRIN_ULONG e = 0; e + 3 < EntryCount() && e < 300; ++e) {
    text += std::string(tavrin::kb::WordOf(e)) + '\t' +
            std::string(tavrin::kb::WordOf(e + 3)) + '\n';
  }
  const auto run = [&](int allowed, std::string* out) {
    std::istringstream in(text);
    PairChunkOptions options;
    options.jobs = 8;
    // Chunks this small cut a longer text into many pieces, so equal output also shows that the
    // pieces were written in input order.
    options.chunk_bytes = 64;
    ThreadStartLimit limit(allowed);
    return StreamPairChunks(
        in, "p.tsv", [](std::string_view) { return true; }, {}, Tuning{},
        SenseChoice{}, options, AppendPairOutputLine,
        [&](std::string_view output, std::size_t) {
          out->append(output);
          return true;
        },
        [] { return true; });
  };
  std::string expected;
  ASSERT_TRUE(run(-1, &expected).status.ok);
  // Guards the comparisons below, which would prove nothing between two empty outputs.
  ASSERT_FALSE(expected.empty());
  for (int allowed : {0, 1, 2, 4}) {
    SCOPED_TRACE(allowed);
    std::string got;
    if (allowed < 2) {
      EXPECT_THROW(run(allowed, &got), ThreadStartFailure);
      EXPECT_TRUE(got.empty());
      continue;
    }
    const PairChunkResult result = run(allowed, &got);
    EXPECT_TRUE(result.status.ok) << result.status.message;
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
}  // namespace tavrin::host
