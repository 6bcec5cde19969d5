// Pair files scored in chunks: the same bytes out as reading, scoring and
// writing one line at a time (PairLineReader), whatever the chunk size, the
// thread count and the way the input arrives; an answer for each line of an
// input fed a line at a time; a bounded window and a prompt stop when the
// output closes.
#include "pair_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <ios>
#include <istream>
#include <mutex>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "word_lookup.h"
#include "word_scorer.h"

namespace tavrin::host {
namespace {

bool IsSampleWord(std::string_view field) {
  return !FindTypedSenses(field).senses.empty();
}

struct Outcome {
  std::string out;
  std::size_t pairs = 0;
  std::size_t unknown = 0;
  Status status;
};

// The line-by-line path, on one thread: the reference.
Outcome LineByLine(std::istream& in) {
  Outcome got;
  PairLineReader reader(in, "p.tsv", IsSampleWord);
  WordScorer scorer{Tuning{}};
  PairLine line;
  while (reader.Next(&line)) {
    PairLineParts parts{line.blank, line.header, line.word1, line.word2};
    std::optional<double> score;
    if (!line.blank && !line.header) {
      ++got.pairs;
      score = scorer.BestOfWords(line.word1, line.word2);
      if (!score) ++got.unknown;
    }
    AppendPairOutputLine(line.text, parts, score, &got.out);
  }
  got.status = reader.status();
  return got;
}

Outcome Chunked(std::istream& in, unsigned jobs, std::size_t chunk_bytes,
                std::size_t window = 0) {
  Outcome got;
  PairChunkOptions options;
  options.jobs = jobs;
  options.chunk_bytes = chunk_bytes;
  options.window = window;
  const PairChunkResult result = StreamPairChunks(
      in, "p.tsv", IsSampleWord, {}, Tuning{}, SenseChoice{}, options,
      AppendPairOutputLine,
      [&](std::string_view output, std::size_t) {
        got.out.append(output);
        return true;
      },
      [] { return true; });
  EXPECT_FALSE(result.output_closed);
  got.pairs = result.pairs;
  got.unknown = result.unknown;
  got.status = result.status;
  return got;
}

// Serves `text` a few bytes at a time, as a pipe does when the writer is
// slower than the reader, so that the input often "would wait"; fails
// with an exception (a read error) at byte `fail_at` when that is set.
class TricklingBuf : public std::streambuf {
 public:
  TricklingBuf(std::string text, std::size_t piece,
               std::size_t fail_at = std::string::npos)
      : text_(std::move(text)), piece_(piece), fail_at_(fail_at) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (next_ >= fail_at_) throw std::ios_base::failure("disk gone");
    if (next_ >= text_.size()) return traits_type::eof();
    const std::size_t end =
        std::min({next_ + piece_, text_.size(), fail_at_});
    char* begin = &text_[next_];
    setg(begin, begin, &text_[0] + end);
    next_ = end;
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_;
  std::size_t piece_;
  std::size_t fail_at_;
  std::size_t next_ = 0;
};

std::string Repeat(const std::string& lines, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += lines;
  return text;
}

struct Input {
  const char* name;
  std::string text;
};

std::vector<Input> Inputs() {
  const std::string mixed =
      "car\tbus\n"
      "\n"
      " car \t automobile \textra\tcolumns\r\n"
      "zebra\tcar\n"
      "  \t \n"
      "dog\tanimal\t4.5\r\n"
      "mouse\tcomputer\n";
  return {
      {"empty", ""},
      {"one line end", "\n"},
      {"CRLF only", "\r\n"},
      {"no final line end", "car\tbus\ndog\tanimal"},
      {"a last CR without LF", "car\tbus\r"},
      {"CR inside a line", "car\rx\tbus\n"},
      {"mixed lines", Repeat(mixed, 300)},
      {"named header", "Word1\tWORD2\tSimLex999\n" + Repeat(mixed, 20)},
      {"header by the word test", "first\tsecond\tscore\n" + mixed},
      {"words first, so no header", "car\tbus\tscore\n" + mixed},
      {"header words later are a pair", "car\tbus\nword1\tword2\n"},
      {"blank first line, then a header-like line",
       "\nfirst\tsecond\tscore\n"},
      {"malformed in a later chunk",
       Repeat(mixed, 200) + "car automobile\n" + mixed},
      {"empty word with its column",
       Repeat(mixed, 50) + "car\t \tx\n" + mixed},
      // On line 1 this would be a header; anywhere else it is an error.
      {"malformed like a header, later",
       Repeat(mixed, 50) + "\tqzx\tscore\n" + mixed},
      {"malformed last line without line end", mixed + "lonely"},
      {"malformed first line", "\tbus\n" + mixed},
      {"a line longer than a chunk",
       "car\t" + std::string(3000, 'x') + "\r\n" + mixed + "bus\t" +
           std::string(5000, ' ') + "car\n"},
  };
}

TEST(PairChunksTest, SameBytesAsLineByLineForAnyChunkSizeAndThreads) {
  ASSERT_TRUE(LoadKnowledgeBase(TAVRIN_BUNDLED_KB).ok);
  for (const Input& input : Inputs()) {
    std::istringstream reference_in(input.text);
    const Outcome expected = LineByLine(reference_in);
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7},
                              std::size_t{100}, std::size_t{16384}}) {
      for (unsigned jobs : {1u, 3u, 8u}) {
        SCOPED_TRACE(std::string(input.name) + ", chunk " +
                     std::to_string(chunk) + ", jobs " + std::to_string(jobs));
        std::istringstream in(input.text);
        const Outcome got = Chunked(in, jobs, chunk, chunk < 100 ? 3 : 0);
        ASSERT_EQ(got.out, expected.out);
        EXPECT_EQ(got.status.ok, expected.status.ok);
        EXPECT_EQ(got.status.message, expected.status.message);
        EXPECT_EQ(got.pairs, expected.pairs);
        EXPECT_EQ(got.unknown, expected.unknown);
      }
    }
  }
}

// Input arriving a few bytes at a time makes chunks of whatever whole lines
// are at hand, lines split across reads; a read error ends the output after
// the last whole line before it, with the error.
TEST(PairChunksTest, TrickledInputAndReadErrorsAsLineByLine) {
  ASSERT_TRUE(LoadKnowledgeBase(TAVRIN_BUNDLED_KB).ok);
  for (const Input& input : Inputs()) {
    for (std::size_t fail_at :
         {std::string::npos, input.text.size() / 2, std::size_t{0}}) {
      for (std::size_t piece : {std::size_t{1}, std::size_t{5},
                                std::size_t{64}}) {
        SCOPED_TRACE(std::string(input.name) + ", pieces of " +
                     std::to_string(piece) + ", failing at " +
                     std::to_string(fail_at));
        TricklingBuf reference_buf(input.text, piece, fail_at);
        std::istream reference_in(&reference_buf);
        const Outcome expected = LineByLine(reference_in);
        TricklingBuf buf(input.text, piece, fail_at);
        std::istream in(&buf);
        const Outcome got = Chunked(in, 4, 64);
        ASSERT_EQ(got.out, expected.out);
        EXPECT_EQ(got.status.message, expected.status.message);
        EXPECT_EQ(got.pairs, expected.pairs);
        if (fail_at != std::string::npos) {
          EXPECT_FALSE(got.status.ok);
        }
      }
    }
  }
}

// A stream without a buffer of its own, as standard input is while it is
// kept in step with C's stdio: it never reports bytes at hand, so reading
// must take them one at a time rather than wait for some to be reported.
class UnbufferedBuf : public std::streambuf {
 public:
  explicit UnbufferedBuf(std::string text) : text_(std::move(text)) {}

 protected:
  int_type underflow() override {
    if (next_ >= text_.size()) return traits_type::eof();
    return traits_type::to_int_type(text_[next_]);
  }
  int_type uflow() override {
    if (next_ >= text_.size()) return traits_type::eof();
    return traits_type::to_int_type(text_[next_++]);
  }

 private:
  std::string text_;
  std::size_t next_ = 0;
};

TEST(PairChunksTest, AnUnbufferedStreamIsReadToItsEnd) {
  ASSERT_TRUE(LoadKnowledgeBase(TAVRIN_BUNDLED_KB).ok);
  for (const Input& input : Inputs()) {
    SCOPED_TRACE(input.name);
    std::istringstream reference_in(input.text);
    const Outcome expected = LineByLine(reference_in);
    UnbufferedBuf buf(input.text);
    std::istream in(&buf);
    // Run aside, so that a reader that waits for bytes to be reported
    // fails here instead of hanging the suite.
    auto chunked = std::async(std::launch::async,
                              [&] { return Chunked(in, 3, 100); });
    if (chunked.wait_for(std::chrono::seconds(60)) !=
        std::future_status::ready) {
      std::fprintf(stderr, "reading an unbuffered stream never ends\n");
      std::abort();
    }
    const Outcome got = chunked.get();
    ASSERT_EQ(got.out, expected.out);
    EXPECT_EQ(got.status.message, expected.status.message);
    EXPECT_EQ(got.pairs, expected.pairs);
  }
}

// A program that writes a line and waits for its answer gets it: the input
// holds the next line back until the answer to the one before has been
// written and flushed, so a stream that waited to fill a chunk would hang.
class OneLineAtATimeBuf : public std::streambuf {
 public:
  OneLineAtATimeBuf(std::vector<std::string> lines, std::mutex* mu,
                    std::condition_variable* answered,
                    const std::size_t* flushed_lines)
      : lines_(std::move(lines)),
        mu_(mu),
        answered_(answered),
        flushed_lines_(flushed_lines) {}
  bool timed_out = false;

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::unique_lock<std::mutex> lock(*mu_);
    if (sent_ == lines_.size()) return traits_type::eof();
    if (!answered_->wait_for(lock, std::chrono::seconds(30), [&] {
          return *flushed_lines_ == whole_lines_sent_;
        })) {
      timed_out = true;
      return traits_type::eof();
    }
    std::string& line = lines_[sent_++];
    if (line.back() == '\n') ++whole_lines_sent_;
    setg(&line[0], &line[0], &line[0] + line.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::vector<std::string> lines_;
  std::mutex* mu_;
  std::condition_variable* answered_;
  const std::size_t* flushed_lines_;
  std::size_t sent_ = 0;
  std::size_t whole_lines_sent_ = 0;
};

TEST(PairChunksTest, EachLineIsAnsweredBeforeTheNextArrives) {
  ASSERT_TRUE(LoadKnowledgeBase(TAVRIN_BUNDLED_KB).ok);
  std::mutex mu;
  std::condition_variable answered;
  std::size_t written_lines = 0, flushed_lines = 0;
  // The header line, and a line sent in two pieces: its answer is due once
  // the second is in.
  OneLineAtATimeBuf buf({"word1\tword2\n", "car\tbus\n", "\r\n", "dog\t",
                         "animal\n", "zebra\tcar\n"},
                        &mu, &answered, &flushed_lines);
  std::istream in(&buf);
  std::string out;
  PairChunkOptions options;
  options.jobs = 3;
  const PairChunkResult result = StreamPairChunks(
      in, "p.tsv", IsSampleWord, {}, Tuning{}, SenseChoice{}, options,
      AppendPairOutputLine,
      [&](std::string_view output, std::size_t) {
        std::lock_guard<std::mutex> lock(mu);
        out.append(output);
        written_lines += std::count(output.begin(), output.end(), '\n');
        return true;
      },
      [&] {
        std::lock_guard<std::mutex> lock(mu);
        flushed_lines = written_lines;
        answered.notify_all();
        return true;
      });
  EXPECT_FALSE(buf.timed_out) << "no answer while the input waited";
  EXPECT_TRUE(result.status.ok) << result.status.message;
  EXPECT_EQ(result.pairs, 3u);
  std::istringstream whole("word1\tword2\ncar\tbus\n\r\ndog\tanimal\nzebra\tcar\n");
  EXPECT_EQ(out, LineByLine(whole).out);
}

// Endless input: lines are read only a window of chunks ahead of what is
// written, and a closed output stops reading, scoring and writing.
class EndlessBuf : public std::streambuf {
 public:
  explicit EndlessBuf(std::string line) : line_(Repeat(line, 64)) {}
  std::atomic<std::size_t> served{0};  // read on the writer thread

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    setg(&line_[0], &line_[0], &line_[0] + line_.size());
    served += line_.size();
    return traits_type::to_int_type(*gptr());
  }
  std::streamsize showmanyc() override { return 1 << 20; }

 private:
  std::string line_;
};

TEST(PairChunksTest, ReadsAWindowAheadAndStopsWhenTheOutputCloses) {
  ASSERT_TRUE(LoadKnowledgeBase(TAVRIN_BUNDLED_KB).ok);
  const std::string line = "car\tbus\n";                  // 8 bytes
  const std::size_t answer = std::string("car\tbus\t0.339286\n").size();
  const std::size_t chunk = 1000, window = 4;
  EndlessBuf buf(line);
  std::istream in(&buf);
  std::size_t chunks = 0, written_lines = 0, most_ahead = 0;
  PairChunkOptions options;
  options.jobs = 3;
  options.chunk_bytes = chunk;
  options.window = window;
  const PairChunkResult result = StreamPairChunks(
      in, "p.tsv", IsSampleWord, {}, Tuning{}, SenseChoice{}, options,
      AppendPairOutputLine,
      [&](std::string_view output, std::size_t pairs) {
        EXPECT_EQ(output.size(), pairs * answer);
        written_lines += pairs;
        most_ahead = std::max(most_ahead, buf.served - written_lines * 8);
        return ++chunks < 50;  // the reader goes away
      },
      [] { return true; });
  EXPECT_TRUE(result.output_closed);
  EXPECT_EQ(chunks, 50u);
  // The window, the reader's own chunk and the stream's look-ahead.
  const std::size_t bound = (window + 2) * chunk + 64 * line.size() + 8192;
  EXPECT_LE(most_ahead, bound);
  EXPECT_LE(buf.served - written_lines * 8, bound);
}

}  // namespace
}  // namespace tavrin::host
