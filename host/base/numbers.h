// numbers.h - strict number parsing for command lines and data files,
// independent of the locale (std::from_chars underneath). Shared by the
// word layer, which reads rated datasets, and every tool.
#ifndef TAVRIN_HOST_BASE_NUMBERS_H_
#define TAVRIN_HOST_BASE_NUMBERS_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavrin {

// A finite decimal number taking up the whole text ("0.5", "+2", "-2",
// "1e-3"); nullopt for anything else: empty text, leading or trailing
// characters (blanks included), "nan", "inf", hexadecimal, or a value out of
// the double range.
std::optional<double> ParseFiniteDouble(std::string_view text);

// A non-negative whole number in decimal digits only, up to `max`; nullopt
// otherwise (signs, blanks, overflow included).
std::optional<std::uint64_t> ParseWholeNumber(std::string_view text,
                                              std::uint64_t max);

}  // namespace tavrin

#endif  // TAVRIN_HOST_BASE_NUMBERS_H_
