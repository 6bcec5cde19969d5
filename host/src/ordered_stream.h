// ordered_stream.h - what the two pair streams share (pair_stream.cpp, a
// pair at a time; pair_chunks.cpp, a chunk of lines at a time): a reader, a
// few scoring threads and one writer under one lock, how the stream stops,
// and the writer's loop, which writes the results in order and decides
// when the output is flushed.
#ifndef TAVRIN_HOST_SRC_ORDERED_STREAM_H_
#define TAVRIN_HOST_SRC_ORDERED_STREAM_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "thread_start.h"

namespace tavrin::host {

class OrderedStream {
 protected:
  using Clock = std::chrono::steady_clock;
  // The writer flushes when it has waited this long for the next result,
  // or after this long of writing without a pause.
  static constexpr std::chrono::milliseconds kIdleFlush{5};
  static constexpr std::chrono::milliseconds kBusyFlush{50};

  // Starts the writer, running `write`, and up to `scorers` threads running
  // `score`, into `threads`; returns how many scoring threads run. Fewer
  // than asked for when the system has no more to give; when it cannot
  // start the writer and one scorer, the stream stops, what was started is
  // joined, and ThreadStartFailure is thrown.
  unsigned StartThreads(unsigned scorers, const std::function<void()>& score,
                        const std::function<void()>& write,
                        std::vector<std::thread>* threads) {
    threads->reserve(scorers + 1);
    // What a thread throws outside the stream's own handling (a scorer that
    // cannot be made for want of memory) ends the stream with it, not the
    // process.
    const auto guarded = [this](std::function<void()> body) {
      return [this, body = std::move(body)] {
        try {
          body();
        } catch (...) {
          std::lock_guard<std::mutex> lock(mu_);
          Stop(std::current_exception());
        }
      };
    };
    try {
      threads->push_back(StartThread(guarded(write)));
      while (threads->size() < scorers + 1) {
        threads->push_back(StartThread(guarded(score)));
      }
    } catch (const std::system_error&) {
      if (threads->size() < 2) {
        {
          std::lock_guard<std::mutex> lock(mu_);
          Stop();
        }
        for (std::thread& t : *threads) t.join();
        throw ThreadStartFailure();
      }
    }
    return static_cast<unsigned>(threads->size() - 1);
  }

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

  // How far a run of writes got: the position after the last result
  // written, whether the output took it, and whether that result ends the
  // stream (a malformed line).
  struct WriteRun {
    std::uint64_t done = 0;
    bool ok = true;
    bool last = false;
  };

  // The writer: every run of scored results that is due is written under
  // one release of mu_ by `write_run(begin, end)`, which returns how far it
  // got; `scored(i)`, asked with mu_ held, tells whether result i is scored.
  // Flushes when it has waited kIdleFlush for the next result, after
  // kBusyFlush of writing, and at the end.
  template <typename IsScored, typename WriteRunOf>
  void WriteInOrder(const std::function<bool()>& flush, const IsScored& scored,
                    const WriteRunOf& write_run) {
    std::unique_lock<std::mutex> lock(mu_);
    Flusher flusher(this, &lock, flush);
    while (!stop_) {
      std::uint64_t end = written_;
      while (end < filled_ && scored(end)) ++end;
      if (end > written_) {
        const std::uint64_t begin = written_;
        lock.unlock();
        WriteRun run;
        try {
          run = write_run(begin, end);
        } catch (...) {
          lock.lock();
          Stop(std::current_exception());
          return;
        }
        lock.lock();
        written_ = run.done;
        flusher.Wrote();
        space_.notify_one();
        if (!run.ok) {
          closed_ = true;
          Stop();
          return;
        }
        if (run.last) {
          // The results before the last one are out; nothing after it.
          if (flusher.Flush()) Stop();
          return;
        }
        if (!flusher.FlushIfBusy()) return;
        continue;
      }
      if (input_done_ && written_ == filled_) break;
      const bool next_ready = done_.wait_for(lock, kIdleFlush, [&] {
        return stop_ || (written_ < filled_ && scored(written_)) ||
               (input_done_ && written_ == filled_);
      });
      if (!next_ready && !flusher.FlushIfDirty()) return;
    }
    if (!stop_) flusher.FlushIfDirty();
  }

  std::mutex mu_;
  std::condition_variable work_, done_, space_;
  bool stop_ = false;
  bool closed_ = false;  // write or flush returned false
  std::exception_ptr failure_;
  // Results read so far and written, counted from the stream's start, and
  // whether the input has ended; with mu_ held.
  std::uint64_t filled_ = 0;
  std::uint64_t written_ = 0;
  bool input_done_ = false;
};

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_SRC_ORDERED_STREAM_H_
