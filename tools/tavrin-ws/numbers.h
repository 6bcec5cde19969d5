// numbers.h - strict number parsing for command lines and data files, and the
// one format in which scores are printed.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_NUMBERS_H_
#define TAVRIN_TOOLS_TAVRIN_WS_NUMBERS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin::cli {

// A finite decimal number taking up the whole text ("0.5", "-2", "1e-3");
// nullopt for anything else: empty text, trailing characters, blanks, "nan",
// "inf", or a value out of the double range. Independent of the locale.
std::optional<double> ParseFiniteDouble(std::string_view text);

// A non-negative whole number in decimal digits only, up to `max`; nullopt
// otherwise (signs, blanks, overflow included).
std::optional<std::uint64_t> ParseWholeNumber(std::string_view text,
                                              std::uint64_t max);

// Scores are printed with six decimals: enough to rank by, and the same text
// for the same double whichever thread computed it.
std::string FormatScore(double score);

}  // namespace tavrin::cli

#endif  // TAVRIN_TOOLS_TAVRIN_WS_NUMBERS_H_
