// thread_start.h - how the word layer starts its threads, and what it does
// when the system has none to give.
//
// std::thread throws std::system_error when a thread cannot be started (no
// memory for its stack under a limit, too many threads). The word layer's
// loops then carry on with the threads they have; a job that cannot start
// even the one thread it needs throws ThreadStartFailure, an out-of-memory
// error (exit status 1 in the tools, MemoryError in Python).
#ifndef TAVRIN_HOST_THREAD_START_H_
#define TAVRIN_HOST_THREAD_START_H_

#include <functional>
#include <new>
#include <thread>

namespace tavrin::host {

class ThreadStartFailure : public std::bad_alloc {
 public:
  const char* what() const noexcept override;
};

// Starts a thread running `body`; throws std::system_error as std::thread
// does when no thread can be had.
std::thread StartThread(std::function<void()> body);

// For tests: the next `count` calls of StartThread succeed (as far as the
// system allows) and every later one fails as the system would, until the
// limit is changed; a negative count lifts the limit (the default).
void LimitThreadStartsForTesting(int count);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_THREAD_START_H_
