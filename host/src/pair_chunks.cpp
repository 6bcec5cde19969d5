#include "pair_chunks.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "ordered_stream.h"
#include "parallel_for.h"
#include "score_format.h"
#include "word_scorer.h"

namespace tavrin::host {
namespace {

struct Chunk {
  // The chunk is the first `size` bytes of `bytes`: whole lines, the last
  // one without its line end only at the end of the input. `bytes` is
  // storage, swapped with the reader's buffer so that it is allocated once.
  std::string bytes;
  std::size_t size = 0;
  bool first = false;  // holds the input's first line
  // Filled by the thread that scores the chunk.
  std::string output;
  std::size_t lines = 0;  // lines formatted into `output`
  std::size_t pairs = 0;
  std::size_t unknown = 0;
  // The line after those `lines` is malformed; its text, for the message.
  bool malformed = false;
  std::string_view bad_line;
  bool scored = false;
};

enum class ReadEnd { kChunk, kEnd, kError };

class ChunkStream : public OrderedStream {
 public:
  ChunkStream(std::istream& in, std::string_view source,
              const WordTest& is_word, std::string_view pos,
              const Tuning& tuning, const SenseChoice& senses,
              const PairChunkOptions& options, const PairLineFormat& format)
      : in_(in),
        source_(source),
        is_word_(is_word),
        pos_(pos),
        tuning_(tuning),
        senses_(senses),
        chunk_bytes_(std::max<std::size_t>(options.chunk_bytes, 1)),
        workers_(options.jobs == 0 ? DefaultThreadCount() : options.jobs),
        ring_(options.window != 0 ? options.window : 2 * workers_ + 2),
        format_(format) {}

  PairChunkResult Run(const PairChunkWrite& write,
                      const std::function<bool()>& flush) {
    std::vector<std::thread> threads;
    StartThreads(
        workers_, [this] { Score(); }, [&] { Write(write, flush); }, &threads);
    Read();
    for (std::thread& t : threads) t.join();
    if (failure_) std::rethrow_exception(failure_);
    if (result_.status.ok && !closed_ && read_error_) {
      result_.status = Status::Error(std::string(source_) + ": read error");
    }
    result_.output_closed = closed_;
    return result_;
  }

 private:
  Chunk& At(std::uint64_t index) { return ring_[index % ring_.size()]; }

  // Appends input to buffer[0, *used) until it holds a line end and either
  // chunk_bytes_ or all the input at hand, or the input ends. The carried
  // bytes before the call hold no line end.
  ReadEnd Fill(std::string* buffer, std::size_t* used) {
    bool has_line = false;
    while (true) {
      if (has_line && *used >= chunk_bytes_) return ReadEnd::kChunk;
      // A line longer than a chunk grows the buffer a chunk at a time.
      const std::size_t room =
          *used < chunk_bytes_ ? chunk_bytes_ - *used : chunk_bytes_;
      if (buffer->size() < *used + room) buffer->resize(*used + room);
      // readsome takes only what the stream has at hand, never waiting.
      const std::streamsize got = in_.readsome(
          &(*buffer)[*used], static_cast<std::streamsize>(room));
      if (got > 0) {
        const auto count = static_cast<std::size_t>(got);
        if (!has_line &&
            std::memchr(buffer->data() + *used, '\n', count) != nullptr) {
          has_line = true;
        }
        *used += count;
        continue;
      }
      if (in_.bad()) return ReadEnd::kError;
      // The input would wait: the lines at hand go now.
      if (has_line) return ReadEnd::kChunk;
      if (in_.peek() == std::istream::traits_type::eof()) {
        return in_.bad() ? ReadEnd::kError : ReadEnd::kEnd;
      }
      // A stream may report nothing at hand even once a byte has come (an
      // unbuffered one, such as standard input kept in step with C's
      // stdio): take that byte, so that reading always moves on.
      const char byte = static_cast<char>(in_.get());
      (*buffer)[(*used)++] = byte;
      if (byte == '\n') has_line = true;
    }
  }

  void Read() {
    std::string buffer;
    std::size_t used = 0;
    bool failed = false;
    try {
      while (true) {
        const ReadEnd end = Fill(&buffer, &used);
        // A chunk ends after its last line end, but at the end of the input
        // the last line may have none. After a read error the broken line
        // is dropped, as std::getline drops it.
        std::size_t take = used;
        if (end != ReadEnd::kEnd) {
          const std::size_t last =
              std::string_view(buffer.data(), used).rfind('\n');
          take = last == std::string_view::npos ? 0 : last + 1;
        }
        if (take > 0 && !Publish(&buffer, &used, take)) break;
        if (end == ReadEnd::kError) failed = true;
        if (end != ReadEnd::kChunk) break;
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(mu_);
      Stop(std::current_exception());
    }
    std::lock_guard<std::mutex> lock(mu_);
    read_error_ = failed;
    input_done_ = true;
    work_.notify_all();
    done_.notify_all();
  }

  // Moves buffer[0, take) into the next free chunk and keeps the rest in
  // `buffer`; false when the stream has stopped.
  bool Publish(std::string* buffer, std::size_t* used, std::size_t take) {
    std::uint64_t index;
    {
      std::unique_lock<std::mutex> lock(mu_);
      space_.wait(lock,
                  [&] { return stop_ || filled_ - written_ < ring_.size(); });
      if (stop_) return false;
      index = filled_;
    }
    // A slot past the filled ones is free: no other thread touches it until
    // filled_ moves past it.
    Chunk& chunk = At(index);
    chunk.bytes.swap(*buffer);
    chunk.size = take;
    chunk.first = index == 0;
    chunk.scored = false;
    const std::size_t rest = *used - take;
    if (buffer->size() < rest) buffer->resize(rest);
    std::memcpy(&(*buffer)[0], chunk.bytes.data() + take, rest);
    *used = rest;
    std::lock_guard<std::mutex> lock(mu_);
    ++filled_;
    if (idle_workers_ > 0) work_.notify_one();
    return true;
  }

  void Score() {
    WordScorer scorer(tuning_, senses_);
    std::unique_lock<std::mutex> lock(mu_);
    while (true) {
      ++idle_workers_;
      work_.wait(lock,
                 [&] { return stop_ || claimed_ < filled_ || input_done_; });
      --idle_workers_;
      if (stop_) return;
      if (claimed_ == filled_) {
        if (input_done_) return;
        continue;
      }
      const std::uint64_t index = claimed_++;
      lock.unlock();
      try {
        ScoreChunk(&scorer, &At(index));
      } catch (...) {
        lock.lock();
        Stop(std::current_exception());
        return;
      }
      lock.lock();
      At(index).scored = true;
      if (index == written_) done_.notify_one();
    }
  }

  void ScoreChunk(WordScorer* scorer, Chunk* chunk) const {
    chunk->output.clear();
    chunk->lines = chunk->pairs = chunk->unknown = 0;
    chunk->malformed = false;
    const std::string_view data(chunk->bytes.data(), chunk->size);
    std::size_t start = 0;
    while (start < data.size()) {
      std::size_t end = data.find('\n', start);
      if (end == std::string_view::npos) end = data.size();
      std::string_view text = data.substr(start, end - start);
      start = end + 1;
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      PairLineParts parts;
      // The number is only for a message, made again by the writer with
      // the line's place in the whole input.
      const bool first = chunk->first && chunk->lines == 0;
      if (!ParsePairLine(text, first, is_word_, source_, chunk->lines + 1,
                         &parts)
               .ok) {
        chunk->malformed = true;
        chunk->bad_line = text;
        return;
      }
      std::optional<double> score;
      if (!parts.blank && !parts.header) {
        ++chunk->pairs;
        score = scorer->BestOfWords(parts.word1, parts.word2, pos_);
        if (!score) ++chunk->unknown;
      }
      format_(text, parts, score, &chunk->output);
      ++chunk->lines;
    }
  }

  void Write(const PairChunkWrite& write, const std::function<bool()>& flush) {
    // Lines written before the chunk at written_.
    std::size_t lines_before = 0;
    WriteInOrder(
        flush, [this](std::uint64_t i) { return At(i).scored; },
        [&](std::uint64_t begin, std::uint64_t end) {
          WriteRun run;
          run.done = begin;
          for (; run.done < end && run.ok && !run.last; ++run.done) {
            const Chunk& chunk = At(run.done);
            run.ok = write(std::string_view(chunk.output), chunk.pairs);
            result_.pairs += chunk.pairs;
            result_.unknown += chunk.unknown;
            lines_before += chunk.lines;
            if (chunk.malformed) {
              run.last = true;
              PairLineParts parts;
              result_.status = ParsePairLine(
                  chunk.bad_line, chunk.first && chunk.lines == 0, is_word_,
                  source_, lines_before + 1, &parts);
            }
          }
          return run;
        });
  }

  std::istream& in_;
  const std::string_view source_;
  const WordTest& is_word_;
  const std::string_view pos_;
  const Tuning tuning_;
  const SenseChoice senses_;
  const std::size_t chunk_bytes_;
  const unsigned workers_;
  std::vector<Chunk> ring_;
  const PairLineFormat& format_;

  std::uint64_t claimed_ = 0;  // chunks taken by a scoring thread
  unsigned idle_workers_ = 0;
  bool read_error_ = false;
  PairChunkResult result_;  // the writer's until the threads are joined
};

}  // namespace

void AppendPairOutputLine(std::string_view text, const PairLineParts& parts,
                          const std::optional<double>& score,
                          std::string* out) {
  out->append(text);
  if (parts.header) {
    out->append("\tscore");
  } else if (!parts.blank) {
    out->push_back('\t');
    if (score) out->append(FormatScore(*score));
  }
  out->push_back('\n');
}

PairChunkResult StreamPairChunks(std::istream& in, std::string_view source,
                                 const WordTest& is_word, std::string_view pos,
                                 const Tuning& tuning,
                                 const SenseChoice& senses,
                                 const PairChunkOptions& options,
                                 const PairLineFormat& format,
                                 const PairChunkWrite& write,
                                 const std::function<bool()>& flush) {
  ChunkStream stream(in, source, is_word, pos, tuning, senses, options,
                     format);
  return stream.Run(write, flush);
}

}  // namespace tavrin::host
