/*
 * Times scores and the replays of their calls over a cached set, one pair per iteration, wrapping
 * round at the end. Both loops take the index modulo the set's size, so the set must not be empty.
 */
#include "support/score_loops.h"

#include <map>

#include "Tavrin_WS_Api.h"

namespace tavrin::bench {

PairSet& PairSetSlot(const std::string& key, bool* fresh) {
  // Inserting into a std::map leaves references to its other elements valid, so sets handed out
  // earlier stay usable.
  static std::map<std::string, PairSet> sets;
  auto [it, inserted] = sets.try_emplace(key);
  *fresh = inserted;
  return it->second;
}

void ScoreLoop(benchmark::State& state, const PairSet& set) {
  const Tuning t;
  CTAVRIN_WS_API api{};
  std::size_t i = 0;
  for (auto _ : state) {
    const EntryPair& p = set.pairs[i];
    benchmark::DoNotOptimize(api.CountWS(p.a, p.b, t.alpha, t.w_class,
                                         t.w_frame, t.w_def,
                                         t.bonus));
    i = (i + 1) % set.pairs.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["pairs"] = static_cast<double>(set.pairs.size());
}

void FloorLoop(benchmark::State& state, PairSet& set) {
  std::size_t i = 0;
  std::size_t calls = 0;
  for (auto _ : state) {
    set.replays[i].Run();
    calls += set.replays[i].calls();
    i = (i + 1) % set.replays.size();
  }
  state.SetItemsProcessed(state.iterations());
  // A mean over iterations: replays of 10 and 20 calls run twice each give 60 / 4 = 15.
  state.counters["kb_calls"] = benchmark::Counter(
      static_cast<double>(calls) / static_cast<double>(state.iterations()));
}

}  // namespace tavrin::bench
