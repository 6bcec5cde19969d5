/*
 * Adds a statistic that reduces repeated runs to their smallest value, or 0 when there are none.
 */
#include "support/minimum.h"

#include <algorithm>
#include <vector>

namespace tavrin::bench {

void AddMinimum(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", [](const std::vector<double>& values) {
    return values.empty() ? 0.0
                          : *std::min_element(values.begin(), values.end());
  });
}

}  // namespace tavrin::bench
