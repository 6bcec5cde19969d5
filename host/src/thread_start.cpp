/*
 * Starts threads through one point where a test can cap how many starts are let through; a
 * negative count, the initial state, means no cap.
 */
#include "thread_start.h"

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

namespace tavrin::host {
namespace {

std::atomic<int> starts_left{-1};

}  // namespace

const char* ThreadStartFailure::what() const noexcept {
  return "out of memory: no thread could be started";
}

std::thread StartThread(std::function<void()> body) {
  int left = starts_left.load();
  while (left >= 0) {
    if (left == 0) {
      throw std::system_error(EAGAIN, std::generic_category(),
                              "thread start refused by the test limit");
    }
    // A failed exchange reloads `left`, so the loop checks the limit again.
    if (starts_left.compare_exchange_weak(left, left - 1)) break;
  }
  return std::thread(std::move(body));
}

void LimitThreadStartsForTesting(int count) { starts_left.store(count); }

}  // namespace tavrin::host
