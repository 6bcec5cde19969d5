// Work on the items of a range spread over a few threads, for the steps of
// a load whose items are independent (look-ups in tables already built,
// sorting runs apart). Each item's result goes to a place of its own, so
// the outcome is the same whatever the threads and their timing.
#ifndef TAVRIN_KB_SRC_PARALLEL_CHUNKS_H_
#define TAVRIN_KB_SRC_PARALLEL_CHUNKS_H_

#include <algorithm>
#include <cstddef>
#include <functional>

namespace tavrin::kb {

// Calls work(begin, end) for chunks that cover [0, count) once each, of
// at least `min_chunk` items (one chunk, on the calling thread, when the
// range is smaller than two of them), on up to eight threads, the calling
// thread among them; with fewer when the system starts fewer. Returns once
// every chunk is done; the first exception a chunk threw is thrown then.
void ForEachChunk(std::size_t count, std::size_t min_chunk,
                  const std::function<void(std::size_t, std::size_t)>& work);

// Below this many bytes of text a step's threads cost about what they save
// (a thread start is tens of microseconds, far more under a sanitizer).
constexpr std::size_t kSpreadBytes = std::size_t{1} << 20;

// The `min_chunk` for `count` items that together span `bytes` of text:
// all of them in one chunk, on the calling thread, when the text is small.
inline std::size_t MinChunkFor(std::size_t count, std::size_t bytes) {
  return bytes < kSpreadBytes ? std::max<std::size_t>(count, 1) : 1;
}

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_PARALLEL_CHUNKS_H_
