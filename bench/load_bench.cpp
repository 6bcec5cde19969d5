// Loading knowledge-base files: the bundled sample, generated files of
// growing size and, when TAVRIN_BENCH_KB names one, that file; in bytes of
// text per second.
#include <cstdlib>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

// Bytes the allocator has handed out and not taken back; 0 where the C
// library cannot tell.
double HeapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
#else
  return 0;
#endif
}

// The file named by TAVRIN_BENCH_KB (a WordNet import, say). Counter
// kb_per_file_byte: the loaded knowledge base's heap memory per byte of the
// file.
void BM_LoadNamedFile(benchmark::State& state) {
  const char* path = std::getenv("TAVRIN_BENCH_KB");
  if (path == nullptr || *path == '\0') {
    state.SkipWithError("TAVRIN_BENCH_KB names no file");
    return;
  }
  kb::Unload();
  const double before = HeapInUse();
  LoadRepeatedly(state, path);
  state.counters["kb_per_file_byte"] =
      (HeapInUse() - before) / static_cast<double>(FileSize(path));
}
BENCHMARK(BM_LoadNamedFile)
    ->Apply(AddMinimum)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tavrin::bench

BENCHMARK_MAIN();
