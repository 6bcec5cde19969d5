// statistics.h - correlation of scores with human ratings.
#ifndef TAVRIN_HOST_STATISTICS_H_
#define TAVRIN_HOST_STATISTICS_H_

#include <cstddef>
#include <optional>
#include <vector>

namespace tavrin::host {

// Ranks from 1 (smallest value) to n; tied values share the average of the
// ranks they occupy, so (5, 7, 7, 9) ranks as (1, 2.5, 2.5, 4).
std::vector<double> AverageRanks(const std::vector<double>& values);

// Pearson's product-moment correlation of two equally long series. nullopt
// when it is undefined: fewer than two values, lengths that differ, or a
// series without spread (every value the same).
std::optional<double> Pearson(const std::vector<double>& x,
                              const std::vector<double>& y);

// Spearman's rank correlation: Pearson over the average ranks, which is the
// right form when values tie. Undefined in the same cases as Pearson.
std::optional<double> Spearman(const std::vector<double>& x,
                               const std::vector<double>& y);

// What an evaluation against human ratings reports.
struct Evaluation {
  std::size_t pairs = 0;    // rated pairs
  std::size_t covered = 0;  // pairs with a score (both words known)
  // covered / pairs; nullopt when there are no pairs.
  std::optional<double> coverage;
  // Of the covered pairs' scores against their ratings; nullopt when
  // undefined (see Pearson).
  std::optional<double> spearman;
  std::optional<double> pearson;
};

// Pair i has rating ratings[i] and score scores[i], empty for a pair that
// was left out (an unknown word); the two are equally long.
Evaluation Evaluate(const std::vector<double>& ratings,
                    const std::vector<std::optional<double>>& scores);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_STATISTICS_H_
