#include "score_format.h"

#include <charconv>
#include <cstdio>

namespace tavrin::host {

std::string FormatScore(double score) {
  // Six decimals, as printf's "%.6f" writes them (both round correctly),
  // without the format string's parsing and locale: it is called for every
  // pair of a bulk run.
  char buffer[400];
  const std::to_chars_result done = std::to_chars(
      buffer, buffer + sizeof buffer, score, std::chars_format::fixed, 6);
  if (done.ec == std::errc()) return std::string(buffer, done.ptr);
  std::snprintf(buffer, sizeof buffer, "%.6f", score);
  return buffer;
}

}  // namespace tavrin::host
