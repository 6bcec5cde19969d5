// pair_chunks.h - a pair file (`pairs`) scored as a stream of byte chunks,
// so that no step runs a line at a time on one thread: the calling thread
// only reads bytes, a chunk of whole lines at a time; scoring threads split
// each chunk into lines (ParsePairLine, the rules of PairLineReader), score
// their pairs and format every line's output into the chunk's own buffer;
// one writer thread hands on each chunk's output, in input order, in one
// call. At most a window of chunks is held, whatever the input's length.
#ifndef TAVRIN_HOST_PAIR_CHUNKS_H_
#define TAVRIN_HOST_PAIR_CHUNKS_H_

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "pair_reader.h"
#include "sense_choice.h"
#include "tavrin_status.h"
#include "tavrin_tuning.h"

namespace tavrin::host {

struct PairChunkOptions {
  unsigned jobs = 0;  // scoring threads; 0: one per hardware thread
  // Bytes read into one chunk at most. A chunk ends at a line end, so a
  // longer line makes a longer chunk. When the input would wait (a pipe fed
  // a line at a time), the whole lines at hand make a chunk at once.
  std::size_t chunk_bytes = 16 * 1024;
  // Chunks held at most (read and not yet written); 0: two per scoring
  // thread and two more.
  std::size_t window = 0;
};

// Appends one line's output to `out`, on a scoring thread: `text` is the
// line as read (without its line end), `parts` what it holds, `score` the
// pair's (empty for a blank or header line and for an unknown word).
using PairLineFormat =
    std::function<void(std::string_view text, const PairLineParts& parts,
                       const std::optional<double>& score, std::string* out)>;

// Takes one chunk's output and the number of pairs in it, in input order,
// on the writer thread; false when the output is closed.
using PairChunkWrite =
    std::function<bool(std::string_view output, std::size_t pairs)>;

// Appends the output line of a pair-file line: the line as read (`text`,
// without its line end), then a tab and the score (nothing after the tab
// when a word is unknown), or "\tscore" after a header; a blank line as it
// was. Ends with '\n'.
void AppendPairOutputLine(std::string_view text, const PairLineParts& parts,
                          const std::optional<double>& score,
                          std::string* out);

struct PairChunkResult {
  std::size_t pairs = 0;    // pair lines written
  std::size_t unknown = 0;  // those of them with no score
  bool output_closed = false;  // write or flush returned false
  // The first malformed line or a read error; every line before it has
  // been written.
  Status status;
};

// Reads `in` (named `source` in messages) to its end, scoring each pair
// line's words under `pos` and `senses` (WordScorer::BestOfWords) and
// handing the formatted lines to `write`. The first line is a header by
// the rule of pair_reader.h, with `is_word`. `flush` is called whenever the
// writer has caught up and no chunk is due within a few milliseconds, and
// at the end, so that a line typed at a time gets its answer at once. A
// malformed line ends the stream after the lines before it are written;
// when write or flush returns false reading, scoring and writing stop
// promptly. Scores do not depend on `jobs`, nor the output on the chunk
// size or the window. An exception thrown by a callback is rethrown here
// once every thread has stopped.
PairChunkResult StreamPairChunks(std::istream& in, std::string_view source,
                                 const WordTest& is_word, std::string_view pos,
                                 const Tuning& tuning,
                                 const SenseChoice& senses,
                                 const PairChunkOptions& options,
                                 const PairLineFormat& format,
                                 const PairChunkWrite& write,
                                 const std::function<bool()>& flush);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_PAIR_CHUNKS_H_
