/*
 * Both parsers accept a text only when std::from_chars stops without error exactly at its end, so
 * "12x" gives nullopt.
 */
#include "numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace tavrin {

std::optional<double> ParseFiniteDouble(std::string_view text) {
  // from_chars rejects a leading '+', which people do type.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // from_chars takes a '-' itself, so "+-2" would otherwise parse as -2.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars reads "inf" and "nan" without error; the finiteness test refuses them.
  if (error != std::errc() || stop != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::uint64_t> ParseWholeNumber(std::string_view text,
                                              std::uint64_t max) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // With `max` 255, "256" parses but fails the last test; a value beyond 64 bits is already an
  // error.
  if (error != std::errc() || stop != end || value > max) return std::nullopt;
  return value;
}

}  // namespace tavrin
