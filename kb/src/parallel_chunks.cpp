/*
 * Splits a range into chunks that threads claim one at a time from a shared atomic counter, so a
 * thread that finishes early simply takes more. The calling thread runs the same loop as its
 * helpers, joins them, and only then rethrows the first exception stored.
 */
#include "parallel_chunks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tavrin::kb {

void ForEachChunk(std::size_t count, std::size_t min_chunk,
                  const std::function<void(std::size_t, std::size_t)>& work) {
  if (count == 0) return;
  min_chunk = std::max<std::size_t>(min_chunk, 1);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min<std::size_t>(
      {count / min_chunk, cores, std::size_t{8}});
  if (threads < 2) {
    work(0, count);
    return;
  }
  // A few chunks a thread, so that one slow thread holds up little.
  const std::size_t chunk = std::max(min_chunk, count / (threads * 4) + 1);
  // Rounded up: 1000 items on 4 threads, with a min_chunk of 1, give chunks of 63 and (1000 + 62)
  // / 63 = 16 of them, the last holding 55.
  const std::size_t chunks = (count + chunk - 1) / chunk;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::exception_ptr first_error;
  std::mutex error_lock;
  auto run = [&] {
    while (!stop.load(std::memory_order_relaxed)) {
      const std::size_t c = next.fetch_add(1, std::memory_order_relaxed);
      if (c >= chunks) return;
      try {
        work(c * chunk, std::min(count, (c + 1) * chunk));
      } catch (...) {
        const std::lock_guard<std::mutex> hold(error_lock);
        if (!first_error) first_error = std::current_exception();
        stop = true;
      }
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);  // no reallocation once a thread runs
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // the threads that started, and this one, do the rest
    }
  }
  run();
  // Joined before the rethrow, because the helpers use locals of this call.
  for (std::thread& helper : helpers) helper.join();
  if (first_error) std::rethrow_exception(first_error);
}

}  // namespace tavrin::kb
