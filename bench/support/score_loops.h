// The timed loops shared by the score benchmarks: CountWS over a fixed list
// of pairs, and the replay of the knowledge-base calls of those scores.
#ifndef TAVRIN_BENCH_SUPPORT_SCORE_LOOPS_H_
#define TAVRIN_BENCH_SUPPORT_SCORE_LOOPS_H_

#include <string>
#include <vector>

#include "benchmark/benchmark.h"
#include "support/bench_kb.h"
#include "support/call_replay.h"

namespace tavrin::bench {

// Pairs and the calls their scores made, recorded once.
struct PairSet {
  std::vector<EntryPair> pairs;
  std::vector<CallReplay> replays;
};

// Builds the set on first use: loads `kb_path`, picks the pairs with `pick`
// and records their calls. Later calls with the same key return the same set
// (after loading `kb_path` again if another knowledge base was loaded since).
template <typename Pick>
PairSet& CachedPairSet(const std::string& key, const std::string& kb_path,
                       Pick pick);

// One CountWS per iteration, cycling through the pairs. Items: scores.
void ScoreLoop(benchmark::State& state, const PairSet& set);
// The recorded calls of one score per iteration. Items: scores replayed;
// counter kb_calls: calls per score.
void FloorLoop(benchmark::State& state, PairSet& set);

PairSet& PairSetSlot(const std::string& key, bool* fresh);

template <typename Pick>
PairSet& CachedPairSet(const std::string& key, const std::string& kb_path,
                       Pick pick) {
  UseKb(kb_path);
  bool fresh = false;
  PairSet& set = PairSetSlot(key, &fresh);
  if (fresh) {
    set.pairs = pick();
    if (set.pairs.empty()) Fail("no pairs for " + key);
    set.replays = RecordCalls(set.pairs);
  }
  return set;
}

}  // namespace tavrin::bench

#endif  // TAVRIN_BENCH_SUPPORT_SCORE_LOOPS_H_
