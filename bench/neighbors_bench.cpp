// `tavrin-ws neighbors` over the whole dictionary on 1, 2, 4, ... threads, up
// to the machine's cores: the program's own loop (its thread pool and
// per-worker scorers) without the printing. Items: entries scored per second.
#include <algorithm>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "benchmark/benchmark.h"
#include "parallel_for.h"
#include "support/bench_kb.h"
#include "support/minimum.h"
#include "tavrin_kb.h"
#include "tavrin_tuning.h"
#include "word_scorer.h"

namespace tavrin::bench {
namespace {

constexpr std::size_t kTopK = 10;

std::string GeneratedDictionary() {
  tools::KbGeneratorOptions options;  // the generator's default mix
  options.entries = 100000;
  return GeneratedKbFile("neighbors-100k", options);
}

// The same steps as the command: the best score over the word's senses for
// every entry, then the top entries, best first and ties in entry order.
std::vector<TAVRIN_ULONG> Neighbors(const std::vector<TAVRIN_ULONG>& senses,
                                    unsigned threads) {
  const TAVRIN_ULONG entries = DisApi.GetUnitNum();
  std::vector<host::SensePairScore> best(entries);
  std::vector<host::WordScorer> scorers(host::WorkerCount(entries, threads),
                                       host::WordScorer(Tuning{}));
  host::ParallelFor(entries, threads, [&](unsigned worker, std::size_t entry) {
    const auto other = static_cast<TAVRIN_ULONG>(entry);
    best[entry] = scorers[worker].Best(senses, {other});
  });
  std::vector<TAVRIN_ULONG> order(entries);
  std::iota(order.begin(), order.end(), TAVRIN_ULONG{0});
  const std::size_t shown = std::min(kTopK, order.size());
  std::partial_sort(order.begin(), order.begin() + shown, order.end(),
                    [&](TAVRIN_ULONG a, TAVRIN_ULONG b) {
                      if (best[a].score != best[b].score) {
                        return best[a].score > best[b].score;
                      }
                      return a < b;
                    });
  order.resize(shown);
  return order;
}

// The senses of the first word with three senses, or of the word with the
// most senses when none has three: common words have several, and every
// sense is scored against every entry.
std::vector<TAVRIN_ULONG> QueryWord() {
  std::vector<TAVRIN_ULONG> best;
  for (TAVRIN_ULONG e = 0; e < DisApi.GetUnitNum() && best.size() < 3; ++e) {
    std::vector<TAVRIN_ULONG> senses = kb::FindEntries(kb::WordOf(e));
    if (senses.size() > best.size()) best = std::move(senses);
  }
  return best;
}

void BM_Neighbors(benchmark::State& state, bool sample) {
  UseKb(sample ? SampleKbPath() : GeneratedDictionary());
  const auto threads = static_cast<unsigned>(state.range(0));
  const std::vector<TAVRIN_ULONG> senses = QueryWord();
  if (senses.empty()) {
    state.SkipWithError("no query word");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(Neighbors(senses, threads));
  }
  const double scored = static_cast<double>(DisApi.GetUnitNum()) *
                        static_cast<double>(senses.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(
      static_cast<double>(state.iterations()) * scored));
  state.counters["senses"] = static_cast<double>(senses.size());
  state.counters["threads"] = threads;
}

void ThreadCounts(benchmark::internal::Benchmark* b) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned t = 1; t < cores; t *= 2) b->Arg(t);
  b->Arg(cores);
}

BENCHMARK_CAPTURE(BM_Neighbors, gen100k, false)
    ->Apply(AddMinimum)
    ->Apply(ThreadCounts)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Neighbors, sample, true)
    ->Apply(AddMinimum)
    ->Apply(ThreadCounts)
    ->ArgName("threads")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace tavrin::bench

BENCHMARK_MAIN();
