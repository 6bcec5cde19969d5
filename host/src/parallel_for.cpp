#include "parallel_for.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "thread_start.h"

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

  // `between_chunks`, when set, is called after each chunk (the calling
  // thread's progress when it does the work itself).
  auto run = [&](unsigned worker, const std::function<void()>& between_chunks) {
    try {
      while (true) {
        const std::size_t begin = next.fetch_add(kChunk);
        if (begin >= count) break;
        const std::size_t end = std::min(count, begin + kChunk);
        for (std::size_t i = begin; i < end; ++i) body(worker, i);
        done.fetch_add(end - begin, std::memory_order_relaxed);
        if (between_chunks) between_chunks();
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex);
      if (!failure) failure = std::current_exception();
      next.store(count);  // the others stop at their next chunk
    }
  };
  auto work = [&](unsigned worker) {
    run(worker, {});
    std::lock_guard<std::mutex> lock(mutex);
    if (--running == 0) finished.notify_all();
  };

  // One worker is the calling thread itself: a query asked on one thread
  // (each of many side by side) starts none.
  std::vector<std::thread> pool;
  pool.reserve(workers);
  for (unsigned w = 0; w < workers && workers > 1; ++w) {
    try {
      pool.push_back(StartThread([&work, w] { work(w); }));
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those started do the work
    }
  }
  if (pool.empty()) {
    // One worker, or not even one thread to be had: the calling thread
    // does it all.
    auto last = std::chrono::steady_clock::now();
    run(0, [&] {
      if (!progress) return;
      const auto now = std::chrono::steady_clock::now();
      if (now - last < kProgressInterval) return;
      last = now;
      progress(done.load(std::memory_order_relaxed));
    });
  } else {
    std::unique_lock<std::mutex> lock(mutex);
    running -= workers - static_cast<unsigned>(pool.size());
    while (!finished.wait_for(lock, kProgressInterval,
                              [&] { return running == 0; })) {
      if (progress) {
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

void ParallelForBlocks(std::size_t count, std::size_t block, unsigned threads,
                       const std::function<void(std::size_t begin,
                                                std::size_t end)>& body) {
  block = std::max<std::size_t>(1, block);
  ParallelFor((count + block - 1) / block, threads,
              [&](unsigned, std::size_t b) {
                body(b * block, std::min(count, (b + 1) * block));
              });
}

}  // namespace tavrin::host
