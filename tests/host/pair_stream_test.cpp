// Streamed pair scoring: the same scores as scoring all at once, in input
// order, for any thread count and window; a bounded window; an answer for
// each item before the next is read; a prompt stop when the output closes.
#include "pair_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tavrin_kb.h"
#include "word_lookup.h"
#include "word_pair_scores.h"

namespace tavrin::host {
namespace {

class PairStreamTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const Status loaded = LoadKnowledgeBase(TAVRIN_BUNDLED_KB);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    // Every pair of a slice of the dictionary's words, an unknown word and
    // blank items among them.
    std::vector<std::string> words;
    for (TAVRIN_ULONG e = 0; e < EntryCount() && words.size() < 40; e += 7) {
      words.emplace_back(tavrin::kb::WordOf(e));
    }
    words.push_back("zebra");
    pairs_ = new std::vector<StreamedPair>;
    for (const std::string& a : words) {
      for (const std::string& b : words) {
        StreamedPair item;
        item.first = a;
        item.second = b;
        item.skip = pairs_->size() % 97 == 0;
        item.tag = static_cast<int>(pairs_->size());
        pairs_->push_back(item);
      }
    }
  }
  static void TearDownTestSuite() { delete pairs_; }

  static std::vector<StreamedPair>* pairs_;
};

std::vector<StreamedPair>* PairStreamTest::pairs_ = nullptr;

TEST_F(PairStreamTest, ScoresMatchScoringAllAtOnceInInputOrder) {
  const std::vector<StreamedPair>& pairs = *pairs_;
  const std::vector<std::optional<double>> expected = ScoreWordPairs(
      Tuning{}, SenseChoice{}, 1, pairs.size(), [&](std::size_t i) {
        return WordPairView{pairs[i].first, pairs[i].second, pairs[i].skip};
      });
  for (unsigned jobs : {1u, 2u, 5u, 16u}) {
    for (std::size_t window : {std::size_t{1}, std::size_t{7},
                               std::size_t{4096}}) {
      SCOPED_TRACE("jobs " + std::to_string(jobs) + ", window " +
                   std::to_string(window));
      std::size_t next = 0;
      std::size_t most_held = 0;
      std::vector<std::optional<double>> got;
      // The writer's count, which the reader reads on another thread.
      std::atomic<std::size_t> written{0};
      const PairStreamResult result = StreamWordPairs(
          Tuning{}, SenseChoice{}, {jobs, window},
          [&](StreamedPair* item) {
            if (next == pairs.size()) return false;
            *item = pairs[next++];
            // Items read but not yet written, this one included.
            most_held = std::max(most_held, next - written.load());
            return true;
          },
          [&](const StreamedPair& item, const std::optional<double>& score) {
            EXPECT_EQ(item.tag, static_cast<int>(got.size()));
            got.push_back(score);
            ++written;
            return true;
          },
          [] { return true; });
      EXPECT_FALSE(result.output_closed);
      EXPECT_EQ(result.written, pairs.size());
      ASSERT_EQ(got.size(), expected.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].has_value(), expected[i].has_value()) << i;
        if (got[i]) {
          ASSERT_EQ(*got[i], *expected[i]) << i;
        }
      }
      // The one being read may wait for a free slot, never beyond it.
      EXPECT_LE(most_held, window + 1);
    }
  }
}

// A program that writes a line and waits for its answer gets it: the next
// item is asked for only once the one before has been written and flushed.
TEST_F(PairStreamTest, EachItemIsAnsweredBeforeTheNextArrives) {
  std::mutex mu;
  std::condition_variable answered;
  std::size_t written = 0, flushed_through = 0, sent = 0;
  bool timed_out = false;
  const PairStreamResult result = StreamWordPairs(
      Tuning{}, SenseChoice{}, {4, 4096},
      [&](StreamedPair* item) {
        std::unique_lock<std::mutex> lock(mu);
        if (sent == 5) return false;
        if (sent > 0 &&
            !answered.wait_for(lock, std::chrono::seconds(30),
                               [&] { return flushed_through == sent; })) {
          timed_out = true;
          return false;
        }
        *item = (*pairs_)[sent + 1];
        ++sent;
        return true;
      },
      [&](const StreamedPair&, const std::optional<double>&) {
        std::lock_guard<std::mutex> lock(mu);
        ++written;
        return true;
      },
      [&] {
        std::lock_guard<std::mutex> lock(mu);
        flushed_through = written;
        answered.notify_all();
        return true;
      });
  EXPECT_FALSE(timed_out) << "no answer while the input waited";
  EXPECT_EQ(result.written, 5u);
}

// A closed output stops the stream: reading ends within a window of what
// was written, and the result says why.
TEST_F(PairStreamTest, AClosedOutputStopsReadingPromptly) {
  const std::size_t endless = 10'000'000;
  std::size_t read = 0, written = 0;
  const PairStreamResult result = StreamWordPairs(
      Tuning{}, SenseChoice{}, {3, 64},
      [&](StreamedPair* item) {
        if (read == endless) return false;
        *item = (*pairs_)[read % pairs_->size()];
        ++read;
        return true;
      },
      [&](const StreamedPair&, const std::optional<double>&) {
        return ++written < 10;  // the reader goes away after ten lines
      },
      [] { return true; });
  EXPECT_TRUE(result.output_closed);
  EXPECT_EQ(result.written, 10u);
  EXPECT_LE(read, 10u + 64u + 1u);
}

}  // namespace
}  // namespace tavrin::host
