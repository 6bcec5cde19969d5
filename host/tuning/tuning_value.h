// tuning_value.h - whether a number can be one of the five tuning values,
// for every front end that takes them from users (the command line, the
// Python package), so that all of them accept and refuse the same values.
#ifndef TAVRIN_HOST_TUNING_TUNING_VALUE_H_
#define TAVRIN_HOST_TUNING_TUNING_VALUE_H_

#include <cmath>
#include <limits>
#include <string>

namespace tavrin::host {

// Empty when `value` can be alpha (`is_alpha`) or a weight, and then
// *target holds it as the float every score receives; else what was
// expected. alpha must be greater than 0, the weights at least 0; tuning
// values travel as float, so a value that float cannot hold (it would turn
// into infinity on the way) is refused, and so is an alpha too small for
// float, since alpha divides the class term.
inline std::string TuningValueProblem(double value, bool is_alpha,
                                      float* target) {
  const char* expected = is_alpha ? "expected a number greater than 0"
                                  : "expected a number of at least 0";
  if (!std::isfinite(value) || (is_alpha ? !(value > 0) : !(value >= 0))) {
    return expected;
  }
  // The limit a user meets here is the float's, not the sign's.
  if (value > std::numeric_limits<float>::max()) {
    return "expected a number of at most 3.40282e+38 (the largest float)";
  }
  const float narrowed = static_cast<float>(value);
  if (is_alpha && narrowed == 0.0f) return "too small";
  *target = narrowed;
  return "";
}

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_TUNING_TUNING_VALUE_H_
