/*
 * Fills the caller's buffer from a file descriptor, with threads claiming pieces through one
 * atomic counter. Each claimed range is read with pread, which leaves the shared file offset
 * alone, so the threads need no lock. Two more atomics gather the outcome, the lowest offset where
 * data ran out and the first error, and both are read after the joins. Without pread the call
 * fails with ENOSYS.
 */
#include "pieced_read.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#define TAVRIN_HAVE_PREAD 1
#endif

namespace tavrin::kb {
namespace {

constexpr unsigned kMostThreads = 6;

}  // namespace

unsigned ReadThreadsFor(std::size_t size) {
  const std::size_t pieces = (size + kReadPieceBytes - 1) / kReadPieceBytes;
  // With 4 MiB pieces, 8 MiB makes two and stays on one thread; one byte more makes three.
  if (pieces < 3) return 1;
  // hardware_concurrency may return 0 when the count is unknown.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(
      std::min<std::size_t>({pieces, cores, kMostThreads}));
}

#if defined(TAVRIN_HAVE_PREAD)

long long ReadInPieces(int fd, char* bytes, std::size_t size,
                       unsigned threads, int* error, std::size_t piece_bytes) {
  if (piece_bytes == 0) piece_bytes = kReadPieceBytes;
  const std::size_t pieces = (size + piece_bytes - 1) / piece_bytes;
  std::atomic<std::size_t> next{0};
  // The first byte not read of a piece that came short; size if none.
  std::atomic<std::size_t> short_at{size};
  std::atomic<int> failed{0};
  auto work = [&] {
    while (failed.load(std::memory_order_relaxed) == 0) {
      const std::size_t piece = next.fetch_add(1, std::memory_order_relaxed);
      if (piece >= pieces) return;
      std::size_t at = piece * piece_bytes;
      const std::size_t end = std::min(size, at + piece_bytes);
      while (at < end) {
        const ssize_t n = ::pread(fd, bytes + at, end - at,
                                  static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          int expected = 0;
          // Only the first failure replaces the 0, which means no error.
          failed.compare_exchange_strong(expected, errno != 0 ? errno : EIO);
          return;
        }
        if (n == 0) {
          std::size_t seen = short_at.load();
          // Keeps the minimum: a failed exchange reloads seen. Short reads at 8 MiB and 4 MiB
          // leave 4 MiB in either order.
          while (at < seen && !short_at.compare_exchange_weak(seen, at)) {
          }
          break;
        }
        // pread may return less than asked, so the loop resumes from here.
        at += static_cast<std::size_t>(n);
      }
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads);  // no reallocation once a thread runs
  for (unsigned t = 1; t < threads && t < pieces; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads that started, and this one, read the rest
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (failed.load() != 0) {
    *error = failed.load();
    return -1;
  }
  return static_cast<long long>(short_at.load());
}

#else

long long ReadInPieces(int, char*, std::size_t, unsigned, int* error,
                       std::size_t) {
  *error = ENOSYS;
  return -1;
}

#endif

}  // namespace tavrin::kb
