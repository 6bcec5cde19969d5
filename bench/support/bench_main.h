// bench_main.h - the main() of a benchmark that registers its benchmarks at
// run time.
#ifndef TAVRIN_BENCH_SUPPORT_BENCH_MAIN_H_
#define TAVRIN_BENCH_SUPPORT_BENCH_MAIN_H_

#include "benchmark/benchmark.h"

namespace tavrin::bench {

// Calls `register_all`, then runs what the command line selects; returns
// the exit status.
template <typename Register>
int RunBenchmarks(int argc, char** argv, Register register_all) {
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tavrin::bench

#endif  // TAVRIN_BENCH_SUPPORT_BENCH_MAIN_H_
