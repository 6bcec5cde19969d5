/*
 * Finds the known name closest to a mistyped one by filling an edit-distance table row by row for
 * each candidate. The number of edits tolerated grows with the length of the words.
 */
#include "did_you_mean.h"

#include <algorithm>

#include "command_line.h"

namespace tavrin::tools {

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: two back for a swap of neighbours.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1),
      current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replace = previous[j - 1] + (a[i - 1] != b[j - 1]);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, replace});
      // With "simm" and "sim" no swap applies; "ab" against "ba" costs 1 here instead of two
      // replacements.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // After both swaps previous holds the row just filled and before the one above it; current is
    // overwritten next.
    before.swap(previous);
    previous.swap(current);
  }
  return previous[b.size()];
}

std::string DidYouMean(std::string_view typed,
                       const std::vector<std::string_view>& known) {
  std::string_view best;
  std::size_t best_distance = 0;
  for (std::string_view name : known) {
    if (name == typed) return "";
    const std::size_t distance = EditDistance(typed, name);
    // Four letters allow 1 edit, nine allow 3.
    const std::size_t allowed =
        std::max<std::size_t>(1, std::max(typed.size(), name.size()) / 3);
    if (distance <= allowed && (best.empty() || distance < best_distance)) {
      best = name;
      best_distance = distance;
    }
  }
  if (best.empty()) return "";
  return "; did you mean " + Quote(best) + "?";
}

}  // namespace tavrin::tools
