// `tavrin-ws neighbors` over the whole dictionary on 1, 2, 4, ... threads, up
// to the machine's cores: the word layer's NearestEntries (its thread pool
// and per-worker scorers), which the command prints. Items: entries scored
// per second.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "benchmark/benchmark.h"
#include "neighbours.h"
#include "support/bench_kb.h"
#include "support/minimum.h"
#include "tavrin_kb.h"
#include "tavrin_tuning.h"

namespace tavrin::bench {
namespace {

constexpr std::size_t kTopK = 10;

std::string GeneratedDictionary() {
  tools::KbGeneratorOptions options;  // the generator's default mix
  options.entries = 100000;
  return GeneratedKbFile("neighbors-100k", options);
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
    // The command's defaults: ranked senses, the word's own left out.
    benchmark::DoNotOptimize(host::NearestEntries(
        senses, Tuning{}, host::DefaultNeighborSenses(), false, threads, kTopK));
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
