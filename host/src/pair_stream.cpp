#include "pair_stream.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "ordered_stream.h"
#include "parallel_for.h"
#include "word_scorer.h"

namespace tavrin::host {
namespace {

// Pairs a worker takes at once: few enough that a short input spreads over
// the threads, enough to keep the lock out of the way.
constexpr std::uint64_t kMaxClaim = 64;
// Items read are handed to the scorers this many at a time while more input
// is at hand (fewer lock round trips for a fast reader), and at once when
// the input would wait.
constexpr std::uint64_t kWakeBatch = 32;

// `scored` is read and changed under mu_; setting it hands `item` and `score` from the worker to
// the writer.
struct Slot {
  StreamedPair item;
  std::optional<double> score;
  bool scored = false;
};

class Stream : public OrderedStream {
 public:
  Stream(const Tuning& tuning, const SenseChoice& senses,
         const PairStreamOptions& options)
      : tuning_(tuning),
        senses_(senses),
        ring_(std::max<std::size_t>(options.window, 1)),
        workers_(options.jobs == 0 ? DefaultThreadCount() : options.jobs),
        input_ready_(options.input_ready) {}

  PairStreamResult Run(
      const std::function<bool(StreamedPair*)>& read,
      const std::function<bool(const StreamedPair&,
                               const std::optional<double>&)>& write,
      const std::function<bool()>& flush) {
    std::vector<std::thread> threads;
    const unsigned started = StartThreads(
        workers_, [this] { Score(); }, [&] { Write(write, flush); }, &threads);
    {
      std::lock_guard<std::mutex> lock(mu_);
      workers_ = started;
    }
    Read(read, input_ready_);
    for (std::thread& t : threads) t.join();
    if (failure_) std::rethrow_exception(failure_);
    return {written_, closed_};
  }

 private:
  // Positions grow without wrapping and only the slot repeats: with 4 slots, item 6 uses slot 2.
  // The ring must not be empty, hence the minimum of 1.
  Slot& At(std::uint64_t index) { return ring_[index % ring_.size()]; }

  void Read(const std::function<bool(StreamedPair*)>& read,
            const std::function<bool()>& input_ready) {
    // Items read but not yet handed over: filled_ .. filled_ + pending.
    std::uint64_t pending = 0;
    // May lag behind the truth but never exceeds it, since the writer only frees slots. This
    // spares taking the lock for each item.
    std::uint64_t room = 0;  // free slots known, beyond the pending ones
    const auto publish = [&] {
      std::lock_guard<std::mutex> lock(mu_);
      // Must come before filled_ moves: a flag left from the slot's last use would let the writer
      // put out a result not yet scored.
      for (std::uint64_t i = 0; i < pending; ++i) At(filled_ + i).scored = false;
      filled_ += pending;
      pending = 0;
      if (idle_workers_ > 0) work_.notify_all();
    };
    while (true) {
      if (room == 0) {
        // Without this a ring smaller than kWakeBatch would hang: the workers would never see the
        // pending items, so no slot would come free. It also comes before the lock, because
        // publish takes mu_ itself.
        if (pending > 0) publish();
        std::unique_lock<std::mutex> lock(mu_);
        space_.wait(lock,
                    [&] { return stop_ || filled_ - written_ < ring_.size(); });
        if (stop_) break;
        room = ring_.size() - (filled_ - written_);
      }
      // Slots past the filled ones are free (written out) and no other
      // thread touches them until filled_ moves past them.
      Slot& slot = At(filled_ + pending);
      bool got = false;
      try {
        got = read(&slot.item);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mu_);
        Stop(std::current_exception());
        break;
      }
      if (!got) break;
      ++pending;
      --room;
      // Without `input_ready` each item is handed over at once.
      if (pending >= kWakeBatch || !input_ready || !input_ready()) publish();
    }
    // Has to precede input_done_, or the workers could find nothing left to claim and exit before
    // these items arrive.
    if (pending > 0) publish();
    std::lock_guard<std::mutex> lock(mu_);
    input_done_ = true;
    work_.notify_all();
    done_.notify_all();
  }

  void Score() {
    WordScorer scorer(tuning_, senses_);
    std::unique_lock<std::mutex> lock(mu_);
    while (true) {
      ++idle_workers_;
      while (!(stop_ || claimed_ < filled_ || input_done_)) {
        work_.wait(lock);
      }
      --idle_workers_;
      if (stop_) return;
      if (claimed_ >= filled_) {
        if (input_done_) return;
        continue;
      }
      const std::uint64_t begin = claimed_;
      const std::uint64_t waiting = filled_ - claimed_;
      // An even share of what waits, within 1 and kMaxClaim: with 4 workers, 100 waiting items
      // give 25, 3 give 1 and 1000 give 64.
      const std::uint64_t count = std::min<std::uint64_t>(
          kMaxClaim, std::max<std::uint64_t>(1, waiting / workers_));
      claimed_ += count;
      lock.unlock();
      try {
        for (std::uint64_t i = begin; i < begin + count; ++i) {
          Slot& slot = At(i);
          // The slot may hold the score of an earlier item, which a skipped item would otherwise
          // be written with.
          slot.score.reset();
          if (slot.item.skip) continue;
          slot.score = scorer.BestOfWords(slot.item.first, slot.item.second,
                                          slot.item.pos);
        }
      } catch (...) {
        lock.lock();
        Stop(std::current_exception());
        return;
      }
      lock.lock();
      for (std::uint64_t i = begin; i < begin + count; ++i) At(i).scored = true;
      // The writer waits only for the item at written_. If that is 50 and this run began at 64,
      // the worker that holds item 50 will wake it.
      if (begin <= written_ && written_ < begin + count) done_.notify_one();
    }
  }

  void Write(const std::function<bool(const StreamedPair&,
                                      const std::optional<double>&)>& write,
             const std::function<bool()>& flush) {
    WriteInOrder(
        flush, [this](std::uint64_t i) { return At(i).scored; },
        [&](std::uint64_t begin, std::uint64_t end) {
          WriteRun run;
          run.done = begin;
          // Runs without mu_; the slots stay untouched because written_ moves only after this
          // returns.
          for (; run.done < end && run.ok; ++run.done) {
            run.ok = write(At(run.done).item, At(run.done).score);
          }
          return run;
        });
  }

  const Tuning tuning_;
  const SenseChoice senses_;
  std::vector<Slot> ring_;
  unsigned workers_;  // scoring threads; with mu_ held once they run
  const std::function<bool()> input_ready_;

  std::uint64_t claimed_ = 0;  // items taken by a worker
  unsigned idle_workers_ = 0;
};

}  // namespace

// Blocks until all threads have ended and rethrows the first failure. `read` runs on the calling
// thread while `write` and `flush` run on the writer's, so state they share needs its own locking.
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
