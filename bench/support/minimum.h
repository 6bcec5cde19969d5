// A "min" row for the aggregates of repeated runs.
#ifndef TAVRIN_BENCH_SUPPORT_MINIMUM_H_
#define TAVRIN_BENCH_SUPPORT_MINIMUM_H_

#include "benchmark/benchmark.h"

namespace tavrin::bench {

// On a shared machine noise only ever adds time, so the fastest repetition
// comes closest to the cost itself. The row applies the minimum to every
// column: read its time; a rate counter in it is the lowest rate seen, not
// the rate of that time.
void AddMinimum(benchmark::internal::Benchmark* b);

}  // namespace tavrin::bench

#endif  // TAVRIN_BENCH_SUPPORT_MINIMUM_H_
