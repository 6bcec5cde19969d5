// The thread pool: every job once, per-worker exclusivity, failures.
#include "parallel_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tavrin::host {
namespace {

TEST(WorkerCountTest, NeverMoreWorkersThanJobsAndAtLeastOne) {
  EXPECT_EQ(WorkerCount(100, 4), 4u);
  EXPECT_EQ(WorkerCount(3, 8), 3u);
  EXPECT_EQ(WorkerCount(0, 8), 1u);
  EXPECT_EQ(WorkerCount(1000, 0),
            std::min<unsigned>(1000, DefaultThreadCount()));
  EXPECT_GE(DefaultThreadCount(), 1u);
}

TEST(ParallelForTest, RunsEveryIndexExactlyOnceWithItsWorkerAlone) {
  for (unsigned threads : {1u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    const std::size_t count = 1001;  // not a multiple of any chunk size
    const unsigned workers = WorkerCount(count, threads);
    std::vector<std::atomic<int>> runs(count);
    // A worker's state must never be used by two threads at once: each
    // worker marks itself busy while its job runs.
    std::unique_ptr<std::atomic<bool>[]> busy(new std::atomic<bool>[workers]);
    for (unsigned w = 0; w < workers; ++w) busy[w] = false;
    std::atomic<int> overlaps{0};
    std::atomic<int> bad_worker{0};
    std::vector<std::size_t> progress;
    ParallelFor(
        count, threads,
        [&](unsigned worker, std::size_t index) {
          if (worker >= workers) {
            ++bad_worker;
            return;
          }
          if (busy[worker].exchange(true)) ++overlaps;
          ++runs[index];
          busy[worker] = false;
        },
        [&](std::size_t done) { progress.push_back(done); });
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i], 1) << i;
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(bad_worker, 0);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), count);
    for (std::size_t i = 1; i < progress.size(); ++i) {
      EXPECT_LE(progress[i - 1], progress[i]);
    }
  }
}

// Many one-thread queries side by side start no thread each: one worker
// is the caller, whatever the count.
TEST(ParallelForTest, OneWorkerIsTheCallingThread) {
  const std::thread::id caller = std::this_thread::get_id();
  for (std::size_t count : {std::size_t{1}, std::size_t{1001}}) {
    std::atomic<int> elsewhere{0};
    ParallelFor(count, 1, [&](unsigned, std::size_t) {
      if (std::this_thread::get_id() != caller) ++elsewhere;
    });
    EXPECT_EQ(elsewhere, 0) << count;
  }
}

TEST(ParallelForTest, NoJobsCallsNothing) {
  int calls = 0;
  ParallelFor(0, 4, [&](unsigned, std::size_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(ParallelForTest, RethrowsTheFailureOfAJob) {
  auto failing_at_20 = [](std::atomic<int>* calls) {
    return [calls](unsigned, std::size_t index) {
      ++*calls;
      if (index == 20) throw std::runtime_error("job 20");
    };
  };
  std::atomic<int> calls{0};
  EXPECT_THROW(ParallelFor(10000, 4, failing_at_20(&calls)),
               std::runtime_error);
  // With one worker the order is fixed: the jobs after the failing one are
  // dropped.
  calls = 0;
  EXPECT_THROW(ParallelFor(10000, 1, failing_at_20(&calls)),
               std::runtime_error);
  EXPECT_EQ(calls.load(), 21);
}

}  // namespace
}  // namespace tavrin::host

namespace tavrin::host {
namespace {

// Blocks tile [0, count) exactly: each index in one block of `block`
// indices (the last one shorter), none empty, none twice; a block of 0 is
// taken as 1 and no indices call nothing.
TEST(ParallelForBlocksTest, BlocksTileTheRangeOnce) {
  const struct {
    std::size_t count;
    std::size_t block;
  } cases[] = {{0, 4}, {1, 4}, {4, 4}, {5, 4}, {1000, 7}, {4096, 1024},
               {4097, 1024}, {3, 0}, {10, 100}};
  for (const auto& c : cases) {
    for (unsigned threads : {1u, 3u}) {
      SCOPED_TRACE(std::to_string(c.count) + " in blocks of " +
                   std::to_string(c.block) + " on " + std::to_string(threads));
      std::mutex mutex;
      std::vector<std::pair<std::size_t, std::size_t>> blocks;
      ParallelForBlocks(c.count, c.block, threads,
                        [&](std::size_t begin, std::size_t end) {
                          std::lock_guard<std::mutex> lock(mutex);
                          blocks.emplace_back(begin, end);
                        });
      std::sort(blocks.begin(), blocks.end());
      const std::size_t size = std::max<std::size_t>(1, c.block);
      ASSERT_EQ(blocks.size(), (c.count + size - 1) / size);
      std::size_t next = 0;
      for (const auto& [begin, end] : blocks) {
        EXPECT_EQ(begin, next);
        EXPECT_EQ(end, std::min(c.count, begin + size));
        next = end;
      }
      EXPECT_EQ(next, c.count);
    }
  }
}

}  // namespace
}  // namespace tavrin::host
