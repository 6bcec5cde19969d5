// ordered_stream.h - what the two pair streams share (pair_stream.cpp, a
// pair at a time; pair_chunks.cpp, a chunk of lines at a time): a reader, a
// few scoring threads and one writer under one lock, how the stream stops,
// and when the writer flushes its output.
#ifndef TAVRIN_HOST_SRC_ORDERED_STREAM_H_
#define TAVRIN_HOST_SRC_ORDERED_STREAM_H_

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

namespace tavrin::host {

class OrderedStream {
 protected:
  using Clock = std::chrono::steady_clock;
  // The writer flushes when it has waited this long for the next result,
  // or after this long of writing without a pause.
  static constexpr std::chrono::milliseconds kIdleFlush{5};
  static constexpr std::chrono::milliseconds kBusyFlush{50};

  // Ends the stream, keeping the first failure to rethrow; with mu_ held.
  void Stop(std::exception_ptr failure = nullptr) {
    stop_ = true;
    if (failure && !failure_) failure_ = failure;
    work_.notify_all();
    done_.notify_all();
    space_.notify_all();
  }

  // The writer's flushes. Each call is made with `lock` (on mu_) held and
  // releases it around `flush`; false when the stream has stopped (the
  // output is closed, or flush threw).
  class Flusher {
   public:
    Flusher(OrderedStream* stream, std::unique_lock<std::mutex>* lock,
            const std::function<bool()>& flush)
        : stream_(stream), lock_(lock), flush_(flush) {}

    void Wrote() { dirty_ = true; }
    bool Flush() {
      lock_->unlock();
      bool ok = false;
      try {
        ok = flush_();
      } catch (...) {
        lock_->lock();
        stream_->Stop(std::current_exception());
        return false;
      }
      lock_->lock();
      dirty_ = false;
      last_ = Clock::now();
      if (!ok) {
        stream_->closed_ = true;
        stream_->Stop();
      }
      return ok;
    }
    // After a run of writes: at most kBusyFlush between flushes.
    bool FlushIfBusy() {
      return Clock::now() - last_ <= kBusyFlush || Flush();
    }
    // When the writer waits, or at the end: whatever is written goes out.
    bool FlushIfDirty() { return !dirty_ || Flush(); }

   private:
    OrderedStream* stream_;
    std::unique_lock<std::mutex>* lock_;
    const std::function<bool()>& flush_;
    bool dirty_ = false;
    Clock::time_point last_ = Clock::now();
  };

  std::mutex mu_;
  std::condition_variable work_, done_, space_;
  bool stop_ = false;
  bool closed_ = false;  // write or flush returned false
  std::exception_ptr failure_;
};

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_SRC_ORDERED_STREAM_H_
