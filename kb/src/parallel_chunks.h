// Work on the items of a range spread over a few threads, for the steps of
// a load whose items are independent (look-ups in tables already built,
// sorting runs apart). Each item's result goes to a place of its own, so
// the outcome is the same whatever the threads and their timing.
#ifndef TAVRIN_KB_SRC_PARALLEL_CHUNKS_H_
#define TAVRIN_KB_SRC_PARALLEL_CHUNKS_H_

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

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_PARALLEL_CHUNKS_H_
