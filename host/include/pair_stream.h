// pair_stream.h - word pairs scored as a stream: read on the calling thread,
// scored on a few threads, written in input order on a writer thread as
// soon as each pair and all before it are scored. At most a window of pairs
// is held, whatever the length of the input, so the first result of a long
// run comes out at once and memory stays flat.
#ifndef TAVRIN_HOST_PAIR_STREAM_H_
#define TAVRIN_HOST_PAIR_STREAM_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "sense_choice.h"
#include "tavrin_status.h"
#include "tavrin_tuning.h"

namespace tavrin::host {

// One item of the stream: the pair and whatever the caller carries along to
// its output (the line as read, a rating).
struct StreamedPair {
  std::string first;
  std::string second;
  // Part of speech for both words unless one names its own
  // (FindTypedSenses); empty for any.
  std::string pos;
  bool skip = false;   // no pair to score (a blank or header line)
  std::string text;    // carried to `write` unchanged
  double value = 0;    // carried to `write` unchanged
  int tag = 0;         // carried to `write` unchanged
};

struct PairStreamOptions {
  unsigned jobs = 0;          // scoring threads; 0: one per hardware thread
  std::size_t window = 65536;  // pairs held at most (read, not yet written)
  // Whether the next read returns without waiting for input (the input's
  // buffer holds more). Items read are handed to the scorers in batches
  // while it says so, and at once when it does not; without it, one by one.
  std::function<bool()> input_ready = {};
};

// Calls read(&item) on the calling thread until it returns false (the end
// of the input, or a malformed line the caller remembers), scores each item
// (its two words' senses combined by `senses`; nullopt when skipped or a
// word is unknown) and calls write(item, score) in input order on one
// writer thread. `flush` is called whenever the writer has caught up and no
// result is due within a few milliseconds, and at the end, so that output
// reaches a pipe or a terminal while the input pauses (a line typed at a
// time gets its answer at once). When write or flush returns false (the
// output is closed) the stream stops promptly: reading, scoring and writing
// end, and the result says so. Scores do not depend on `jobs`.
struct PairStreamResult {
  std::size_t written = 0;  // items handed to write
  bool output_closed = false;
};
PairStreamResult StreamWordPairs(
    const Tuning& tuning, const SenseChoice& senses,
    const PairStreamOptions& options,
    const std::function<bool(StreamedPair* item)>& read,
    const std::function<bool(const StreamedPair& item,
                             const std::optional<double>& score)>& write,
    const std::function<bool()>& flush);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_PAIR_STREAM_H_
