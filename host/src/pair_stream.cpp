#include "pair_stream.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "parallel_for.h"
#include "word_lookup.h"
#include "word_scorer.h"

namespace tavrin::host {
namespace {

using Clock = std::chrono::steady_clock;

// Output is flushed when the writer has waited this long for the next
// result, or after this long of writing without a pause.
constexpr auto kIdleFlush = std::chrono::milliseconds(5);
constexpr auto kBusyFlush = std::chrono::milliseconds(50);
// Pairs a worker takes at once: few enough that a short input spreads over
// the threads, enough to keep the lock out of the way.
constexpr std::uint64_t kMaxClaim = 64;

struct Slot {
  StreamedPair item;
  std::optional<double> score;
  bool scored = false;
};

class Stream {
 public:
  Stream(const Tuning& tuning, const SenseChoice& senses,
         const PairStreamOptions& options)
      : tuning_(tuning),
        senses_(senses),
        ring_(std::max<std::size_t>(options.window, 1)),
        workers_(options.jobs == 0 ? DefaultThreadCount() : options.jobs) {}

  PairStreamResult Run(
      const std::function<bool(StreamedPair*)>& read,
      const std::function<bool(const StreamedPair&,
                               const std::optional<double>&)>& write,
      const std::function<bool()>& flush) {
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers_; ++w) {
      threads.emplace_back([this] { Score(); });
    }
    std::thread writer([&] { Write(write, flush); });
    Read(read);
    for (std::thread& t : threads) t.join();
    writer.join();
    if (failure_) std::rethrow_exception(failure_);
    return {emitted_, closed_};
  }

 private:
  Slot& At(std::uint64_t index) { return ring_[index % ring_.size()]; }

  void Stop(std::exception_ptr failure = nullptr) {
    // Called with mu_ held.
    stop_ = true;
    if (failure && !failure_) failure_ = failure;
    work_.notify_all();
    done_.notify_all();
    space_.notify_all();
  }

  void Read(const std::function<bool(StreamedPair*)>& read) {
    while (true) {
      {
        std::unique_lock<std::mutex> lock(mu_);
        space_.wait(lock,
                    [&] { return stop_ || filled_ - emitted_ < ring_.size(); });
        if (stop_) break;
      }
      // The slot after the last filled one is free and no other thread
      // touches it until filled_ moves past it.
      Slot& slot = At(filled_);
      bool got = false;
      try {
        got = read(&slot.item);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mu_);
        Stop(std::current_exception());
        break;
      }
      std::lock_guard<std::mutex> lock(mu_);
      if (!got) break;
      slot.scored = false;
      ++filled_;
      work_.notify_one();
    }
    std::lock_guard<std::mutex> lock(mu_);
    input_done_ = true;
    work_.notify_all();
    done_.notify_all();
  }

  void Score() {
    WordScorer scorer(tuning_, senses_);
    std::unique_lock<std::mutex> lock(mu_);
    while (true) {
      work_.wait(lock, [&] { return stop_ || claimed_ < filled_ || input_done_; });
      if (stop_) return;
      if (claimed_ >= filled_) {
        if (input_done_) return;
        continue;
      }
      const std::uint64_t begin = claimed_;
      const std::uint64_t waiting = filled_ - claimed_;
      const std::uint64_t count = std::min<std::uint64_t>(
          kMaxClaim, std::max<std::uint64_t>(1, waiting / workers_));
      claimed_ += count;
      lock.unlock();
      try {
        for (std::uint64_t i = begin; i < begin + count; ++i) {
          Slot& slot = At(i);
          slot.score.reset();
          if (slot.item.skip) continue;
          const TypedSenses first =
              FindTypedSenses(slot.item.first, slot.item.pos);
          const TypedSenses second =
              FindTypedSenses(slot.item.second, slot.item.pos);
          if (first.senses.empty() || second.senses.empty()) continue;
          const SensePairScore best = scorer.Best(first.senses, second.senses);
          if (best.found) slot.score = best.score;
        }
      } catch (...) {
        lock.lock();
        Stop(std::current_exception());
        return;
      }
      lock.lock();
      for (std::uint64_t i = begin; i < begin + count; ++i) At(i).scored = true;
      if (begin <= emitted_ && emitted_ < begin + count) done_.notify_one();
    }
  }

  void Write(const std::function<bool(const StreamedPair&,
                                      const std::optional<double>&)>& write,
             const std::function<bool()>& flush) {
    std::unique_lock<std::mutex> lock(mu_);
    bool dirty = false;
    Clock::time_point last_flush = Clock::now();
    auto do_flush = [&]() {
      lock.unlock();
      bool ok = false;
      try {
        ok = flush();
      } catch (...) {
        lock.lock();
        Stop(std::current_exception());
        return false;
      }
      lock.lock();
      dirty = false;
      last_flush = Clock::now();
      if (!ok) {
        closed_ = true;
        Stop();
      }
      return ok;
    };
    while (!stop_) {
      if (emitted_ < filled_ && At(emitted_).scored) {
        Slot& slot = At(emitted_);
        lock.unlock();
        bool ok = false;
        try {
          ok = write(slot.item, slot.score);
        } catch (...) {
          lock.lock();
          Stop(std::current_exception());
          return;
        }
        lock.lock();
        ++emitted_;
        dirty = true;
        space_.notify_one();
        if (!ok) {
          closed_ = true;
          Stop();
          return;
        }
        if (Clock::now() - last_flush > kBusyFlush && !do_flush()) return;
        continue;
      }
      if (input_done_ && emitted_ == filled_) break;
      const bool next_ready = done_.wait_for(lock, kIdleFlush, [&] {
        return stop_ || (emitted_ < filled_ && At(emitted_).scored) ||
               (input_done_ && emitted_ == filled_);
      });
      if (!next_ready && dirty && !do_flush()) return;
    }
    if (!stop_ && dirty) do_flush();
  }

  const Tuning tuning_;
  const SenseChoice senses_;
  std::vector<Slot> ring_;
  const unsigned workers_;

  std::mutex mu_;
  std::condition_variable work_, done_, space_;
  std::uint64_t filled_ = 0;   // items read so far
  std::uint64_t claimed_ = 0;  // items taken by a worker
  std::uint64_t emitted_ = 0;  // items written
  bool input_done_ = false;
  bool stop_ = false;
  bool closed_ = false;
  std::exception_ptr failure_;
};

}  // namespace

PairStreamResult StreamWordPairs(
    const Tuning& tuning, const SenseChoice& senses,
    const PairStreamOptions& options,
    const std::function<bool(StreamedPair* item)>& read,
    const std::function<bool(const StreamedPair& item,
                             const std::optional<double>& score)>& write,
    const std::function<bool()>& flush) {
  Stream stream(tuning, senses, options);
  return stream.Run(read, write, flush);
}

}  // namespace tavrin::host
