// Loading knowledge-base files: the bundled sample and generated files of
// growing size, in bytes of text per second.
#include <string>

#include "benchmark/benchmark.h"
#include "support/bench_kb.h"
#include "support/minimum.h"
#include "tavrin_kb.h"

namespace tavrin::bench {
namespace {

std::string FileOfEntries(std::uint32_t entries) {
  tools::KbGeneratorOptions options;  // the generator's default mix
  options.entries = entries;
  return GeneratedKbFile("load-" + std::to_string(entries), options);
}

// Every iteration loads into an empty library; dropping the previous
// knowledge base is kept off the clock.
void LoadRepeatedly(benchmark::State& state, const std::string& path) {
  const std::uint64_t bytes = FileSize(path);
  for (auto _ : state) {
    state.PauseTiming();
    kb::Unload();
    state.ResumeTiming();
    const kb::Status status = kb::LoadFile(path);
    if (!status.ok) {
      state.SkipWithError(status.message.c_str());
      break;
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["entries"] = static_cast<double>(kb::GetCounts().entries);
}

void BM_LoadSample(benchmark::State& state) {
  LoadRepeatedly(state, SampleKbPath());
}
BENCHMARK(BM_LoadSample)
    ->Apply(AddMinimum)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LoadGenerated(benchmark::State& state) {
  LoadRepeatedly(state,
                 FileOfEntries(static_cast<std::uint32_t>(state.range(0))));
}
BENCHMARK(BM_LoadGenerated)
    ->Apply(AddMinimum)
    ->ArgName("entries")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tavrin::bench

BENCHMARK_MAIN();
