// statistics.h - correlation of scores with human ratings.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_STATISTICS_H_
#define TAVRIN_TOOLS_TAVRIN_WS_STATISTICS_H_

#include <optional>
#include <vector>

namespace tavrin::tools::ws {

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

}  // namespace tavrin::tools::ws

#endif  // TAVRIN_TOOLS_TAVRIN_WS_STATISTICS_H_
