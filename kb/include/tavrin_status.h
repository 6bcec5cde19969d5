// tavrin_status.h - success or a one-line message: the result of every step
// that reads outside input, in the knowledge-base library and in every layer
// above it (the word layer, the tools).
//
// Messages name the place and what was expected, for example
// "kb.txt:12:7: expected ':' after role 'agent', found 'cure'".
//
//   tavrin::Status ReadAll(const std::string& path) {
//     TAVRIN_RETURN_IF_ERROR(Open(path));
//     return Parse(path);
//   }
#ifndef TAVRIN_KB_INCLUDE_TAVRIN_STATUS_H_
#define TAVRIN_KB_INCLUDE_TAVRIN_STATUS_H_

#include <string>
#include <utility>

namespace tavrin {

struct [[nodiscard]] Status {
  bool ok = true;
  std::string message;  // empty when ok

  static Status Ok() { return {}; }
  static Status Error(std::string text) { return {false, std::move(text)}; }
};

}  // namespace tavrin

// Evaluates `expr` (a Status) once and returns it from the enclosing
// function when it is an error.
#define TAVRIN_RETURN_IF_ERROR(expr)                     \
  do {                                                   \
    ::tavrin::Status tavrin_status_checked_ = (expr);    \
    if (!tavrin_status_checked_.ok) {                    \
      return tavrin_status_checked_;                     \
    }                                                    \
  } while (false)

#endif  // TAVRIN_KB_INCLUDE_TAVRIN_STATUS_H_
