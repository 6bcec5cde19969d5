// The chunked pair stream under many threads and tiny chunks, the reader,
// the scorers and the writer all busy at once: the output equals one
// thread's, and a stop half-way or at a malformed line ends every thread.
// Run under ThreadSanitizer by scripts/test-all.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "pair_chunks.h"
#include "tavrin_kb.h"
#include "word_lookup.h"

namespace {

using tavrin::host::PairLineParts;

// The chunk count grows with each call of the output callback, including the call that asks for
// the stop.
struct Outcome {
  std::string out;
  std::size_t chunks = 0;
  tavrin::Status status;
};

// Feeds the text through the chunked stream and gathers the output pieces in the order they are
// handed over. The output string and the chunk count have no lock, so calls of the output callback
// must not overlap.
Outcome Stream(const std::string& text, unsigned jobs, std::size_t chunk_bytes,
           std::size_t window, std::size_t stop_after) {
  std::istringstream in(text);
  Outcome run;
  tavrin::host::PairChunkOptions options;
  options.jobs = jobs;
  options.chunk_bytes = chunk_bytes;
  options.window = window;
  const auto result = tavrin::host::StreamPairChunks(
      in, "in.tsv",
      [](std::string_view field) {
        return !tavrin::host::FindTypedSenses(field).senses.empty();
      },
      {}, tavrin::Tuning{}, tavrin::host::SenseChoice{}, options,
      [](std::string_view text, const PairLineParts& parts,
         const std::optional<double>& score, std::string* out) {
        // The input text comes first, then the score or a dash when there is none. A blank line
        // gets no score field, only its newline.
        out->append(text);
        if (!parts.blank) {
          out->append(score ? std::to_string(*score) : std::string("-"));
        }
        out->push_back('\n');
      },
      [&](std::string_view output, std::size_t) {
        run.out.append(output);
        // The piece is appended before the test, so with a limit of 50 the fiftieth piece is kept
        // and its call returns false.
        return ++run.chunks < stop_after;
      },
      [] { return true; });
  run.status = result.status;
  return run;
}

TEST(PairChunksThreadsTest, ManyThreadsTinyChunksOneThreadsOutput) {
  ASSERT_TRUE(tavrin::host::LoadKnowledgeBase(TAVRIN_SAMPLE_KB).ok);
  std::string text;
  for (TAVRIN_ULONG a = 0; a < 40; ++a) {
    for (TAVRIN_ULONG b = 0; b < 40; ++b) {
      // When b is a multiple of 7 the line ends in a carriage return and an empty line follows,
      // which gives 6 such pairs for each a.
      text += std::string(tavrin::kb::WordOf(a * 13)) + "\t" +
              std::string(tavrin::kb::WordOf(b * 5)) + (b % 7 ? "\n" : "\r\n\n");
    }
  }
  const Outcome expected = Stream(text, 1, 1 << 14, 0, ~std::size_t{0});
  ASSERT_TRUE(expected.status.ok) << expected.status.message;
  // The line without a tab stands between two good copies, so the output must hold the whole first
  // copy and nothing of the second.
  const std::string malformed = text + "lonely\n" + text;
  for (unsigned jobs : {2u, 8u}) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{40}}) {
      for (std::size_t window : {std::size_t{1}, std::size_t{16}}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs, chunks of " +
                     std::to_string(chunk) + ", window " +
                     std::to_string(window));
        EXPECT_EQ(Stream(text, jobs, chunk, window, ~std::size_t{0}).out,
                  expected.out);
        const Outcome stopped = Stream(text, jobs, chunk, window, 50);
        EXPECT_EQ(stopped.chunks, 50u);
        // A prefix check, because how much text 50 chunks cover depends on the chunk size.
        EXPECT_EQ(expected.out.compare(0, stopped.out.size(), stopped.out), 0);
        const Outcome refused = Stream(malformed, jobs, chunk, window,
                                   ~std::size_t{0});
        EXPECT_EQ(refused.out, expected.out);
        EXPECT_FALSE(refused.status.ok);
      }
    }
  }
}

}  // namespace
