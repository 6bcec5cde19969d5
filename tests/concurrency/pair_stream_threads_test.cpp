// The streamed pair scorer under many threads and small windows, the reader,
// the scorers and the writer all busy at once: the results equal one
// thread's, in input order, and a stop half-way ends every thread. Run under
// ThreadSanitizer by scripts/test-all.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "pair_stream.h"
#include "tavrin_kb.h"
#include "word_lookup.h"

namespace {

using tavrin::host::StreamedPair;

// Scores the pairs through callbacks and returns the scores in the order they arrive. The read
// position and the result list are plain variables, so calls that share one of them must not
// overlap.
std::vector<std::optional<double>> Stream(
    const std::vector<StreamedPair>& pairs, unsigned jobs, std::size_t window,
    std::size_t stop_after) {
  std::size_t next = 0;
  std::vector<std::optional<double>> got;
  tavrin::host::PairStreamOptions options;
  options.jobs = jobs;
  options.window = window;
  // Reports no input at positions 0, 5, 10 and so on, so the stream also meets pauses while pairs
  // are still left.
  options.input_ready = [&] { return next % 5 != 0; };
  tavrin::host::StreamWordPairs(
      tavrin::Tuning{}, tavrin::host::SenseChoice{}, options,
      [&](StreamedPair* item) {
        if (next == pairs.size()) return false;
        *item = pairs[next++];
        return true;
      },
      [&](const StreamedPair& item, const std::optional<double>& score) {
        // The tag is the pair's index in the input, so comparing it with the list's size before
        // the push catches a result that is out of order, lost or repeated.
        EXPECT_EQ(item.tag, static_cast<int>(got.size()));
        got.push_back(score);
        return got.size() < stop_after;
      },
      [] { return true; });
  return got;
}

TEST(PairStreamThreadsTest, ManyThreadsSmallWindowsOneThreadsResults) {
  ASSERT_TRUE(tavrin::host::LoadKnowledgeBase(TAVRIN_SAMPLE_KB).ok);
  std::vector<StreamedPair> pairs;
  for (TAVRIN_ULONG a = 0; a < 60; ++a) {
    for (TAVRIN_ULONG b = 0; b < 60; ++b) {
      StreamedPair item;
      item.first = std::string(tavrin::kb::WordOf(a * 11));
      item.second = std::string(tavrin::kb::WordOf(b * 7));
      // Taken before the push, so the first pair gets 0 and the last of the 3600 gets 3599.
      item.tag = static_cast<int>(pairs.size());
      pairs.push_back(item);
    }
  }
  // A limit one above the number of pairs is never reached, so the run ends only when the input
  // does.
  const auto expected = Stream(pairs, 1, 4096, pairs.size() + 1);
  ASSERT_EQ(expected.size(), pairs.size());
  for (unsigned jobs : {2u, 8u}) {
    for (std::size_t window : {std::size_t{1}, std::size_t{16}}) {
      SCOPED_TRACE(std::to_string(jobs) + " jobs, window " +
                   std::to_string(window));
      EXPECT_EQ(Stream(pairs, jobs, window, pairs.size() + 1), expected);
      const auto stopped = Stream(pairs, jobs, window, 100);
      // Must hold before the next comparison, which reads as many expected scores as there are
      // stopped ones.
      ASSERT_EQ(stopped.size(), 100u);
      EXPECT_TRUE(std::equal(stopped.begin(), stopped.end(), expected.begin()));
    }
  }
}

}  // namespace
