/*
 * Formats a score as fixed-point text with six decimals: 0.125 gives "0.125000".
 */
#include "score_format.h"

#include <cstdio>

namespace tavrin::tools::ws {

std::string FormatScore(double score) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", score);
  return buffer;
}

}  // namespace tavrin::tools::ws
