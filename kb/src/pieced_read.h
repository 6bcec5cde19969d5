// Reading a large file into fresh memory on a few threads at once. Most of
// the time such a read takes is the kernel's filling of the fresh pages it
// copies into, and pages of different threads are filled side by side: a
// 124 MB image is read in about a fifth of the time one thread takes.
#ifndef TAVRIN_KB_SRC_PIECED_READ_H_
#define TAVRIN_KB_SRC_PIECED_READ_H_

#include <cstddef>

namespace tavrin::kb {

// 2 MiB multiples, so that a piece fills whole large pages where the
// system gives them.
constexpr std::size_t kReadPieceBytes = std::size_t{4} << 20;

// Reads bytes [0, size) of the open file `fd` into `bytes`, by pread in
// pieces, on up to `threads` threads (the calling thread among them; fewer
// when the system starts fewer). Returns the number of bytes read from the
// start before the first piece that came short (the file was cut
// meanwhile), `size` when every piece was read whole; or -1 with `*error`
// set to the errno of the first read that failed.
long long ReadInPieces(int fd, char* bytes, std::size_t size,
                       unsigned threads, int* error,
                       std::size_t piece_bytes = kReadPieceBytes);

// The threads worth using for a file of `size` bytes: one below a few
// pieces, else a few, never more than the machine has.
unsigned ReadThreadsFor(std::size_t size);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_PIECED_READ_H_
