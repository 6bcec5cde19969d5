/*
 * Runs a body over the indices 0 to count - 1 on a pool of threads while the calling thread waits
 * and reports progress. Workers claim chunks from one shared counter, so which worker gets an
 * index can change from run to run. The first exception stops the handing out of chunks and
 * reaches the caller after the threads are joined.
 */
#include "parallel_for.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrin::host {
namespace {

// Jobs are handed out in small chunks: one atomic step per chunk instead of
// per job, while a slow chunk cannot hold up the end by much.
constexpr std::size_t kChunk = 16;
constexpr auto kProgressInterval = std::chrono::milliseconds(200);

}  // namespace

unsigned DefaultThreadCount() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// ParallelFor sizes its pool with this function, so a caller can keep one state object per worker.
// WorkerCount(3, 8) gives 3, WorkerCount(0, 8) gives 1.
unsigned WorkerCount(std::size_t count, unsigned threads) {
  if (threads == 0) threads = DefaultThreadCount();
  if (count < threads) threads = static_cast<unsigned>(count);
  return std::max(1u, threads);
}

void ParallelFor(
    std::size_t count, unsigned threads,
    const std::function<void(unsigned worker, std::size_t index)>& body,
    const std::function<void(std::size_t done)>& progress) {
  const unsigned workers = WorkerCount(count, threads);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = workers;
  std::exception_ptr failure;

  auto work = [&](unsigned worker) {
    try {
      while (true) {
        // With count 40 the claims begin at 0, 16 and 32, and the last is cut to 32..39.
        const std::size_t begin = next.fetch_add(kChunk);
        if (begin >= count) break;
        const std::size_t end = std::min(count, begin + kChunk);
        for (std::size_t i = begin; i < end; ++i) body(worker, i);
        done.fetch_add(end - begin, std::memory_order_relaxed);
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex);
      if (!failure) failure = std::current_exception();
      next.store(count);  // the others stop at their next chunk
    }
    // Reached after an exception too; the catch block has released its lock by then.
    std::lock_guard<std::mutex> lock(mutex);
    if (--running == 0) finished.notify_all();
  };

  std::vector<std::thread> pool;
  pool.reserve(workers);
  for (unsigned w = 0; w < workers; ++w) pool.emplace_back(work, w);
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (!finished.wait_for(lock, kProgressInterval,
                              [&] { return running == 0; })) {
      if (progress) {
        // Unlocked, so a slow callback does not hold up finishing workers.
        lock.unlock();
        progress(done.load(std::memory_order_relaxed));
        lock.lock();
      }
    }
  }
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
  if (progress) progress(done.load());
}

}  // namespace tavrin::host
