/*
 * Measures how well computed scores agree with given ratings. Evaluate keeps the pairs that have a
 * score and hands them to both correlations; Spearman is Pearson applied to average ranks. A
 * correlation that cannot be computed comes back empty rather than as 0.
 */
#include "statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace tavrin::host {

// Sorts positions instead of values, so each rank can be written back to its value's place. Equal
// values share the mean of their ranks: {10, 20, 20, 5} gives {2, 3.5, 3.5, 1}.
std::vector<double> AverageRanks(const std::vector<double>& values) {
  const std::size_t n = values.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(
      order.begin(), order.end(),
      [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<double> ranks(n);
  for (std::size_t begin = 0; begin < n;) {
    std::size_t end = begin + 1;
    while (end < n && values[order[end]] == values[order[begin]]) ++end;
    // Positions begin..end-1 hold ranks begin+1..end; their mean:
    const double rank =
        (static_cast<double>(begin + 1) + static_cast<double>(end)) / 2.0;
    for (std::size_t i = begin; i < end; ++i) ranks[order[i]] = rank;
    begin = end;
  }
  return ranks;
}

std::optional<double> Pearson(const std::vector<double>& x,
                              const std::vector<double>& y) {
  const std::size_t n = x.size();
  if (n < 2 || y.size() != n) return std::nullopt;
  // Two passes (means first) keep the sums of squares from cancelling when
  // the values sit far from 0 with a small spread.
  const double mean_x = std::accumulate(x.begin(), x.end(), 0.0) / n;
  const double mean_y = std::accumulate(y.begin(), y.end(), 0.0) / n;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = x[i] - mean_x;
    const double dy = y[i] - mean_y;
    sxy += dx * dy;
    sxx += dx * dx;
    syy += dy * dy;
  }
  // A list of equal values has no spread, and the division below would be by 0.
  if (sxx == 0 || syy == 0) return std::nullopt;
  const double r = sxy / std::sqrt(sxx * syy);
  // Rounding can push a perfect correlation a hair past 1.
  return std::clamp(r, -1.0, 1.0);
}

std::optional<double> Spearman(const std::vector<double>& x,
                               const std::vector<double>& y) {
  if (x.size() != y.size()) return std::nullopt;
  return Pearson(AverageRanks(x), AverageRanks(y));
}

Evaluation Evaluate(const std::vector<double>& ratings,
                    const std::vector<std::optional<double>>& scores) {
  Evaluation result;
  result.pairs = scores.size();
  std::vector<double> covered_ratings;
  std::vector<double> covered_scores;
  // Ratings and scores are matched by position, and the loop ends with the shorter list, while
  // pairs still counts every score.
  for (std::size_t i = 0; i < scores.size() && i < ratings.size(); ++i) {
    if (!scores[i]) continue;
    covered_ratings.push_back(ratings[i]);
    covered_scores.push_back(*scores[i]);
  }
  result.covered = covered_scores.size();
  // Guards against 0 / 0 for an empty list. With 3 of 4 pairs scored the coverage is 0.75, and the
  // correlations below speak for those 3 only.
  if (result.pairs > 0) {
    result.coverage = static_cast<double>(result.covered) /
                      static_cast<double>(result.pairs);
  }
  result.spearman = Spearman(covered_scores, covered_ratings);
  result.pearson = Pearson(covered_scores, covered_ratings);
  return result;
}

}  // namespace tavrin::host
