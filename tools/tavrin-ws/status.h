// status.h - success or a one-line message, for the program's own steps.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_STATUS_H_
#define TAVRIN_TOOLS_TAVRIN_WS_STATUS_H_

#include <string>
#include <utility>

namespace tavrin::cli {

struct [[nodiscard]] Status {
  bool ok = true;
  std::string message;  // "file:line: what was expected", empty when ok

  static Status Ok() { return {}; }
  static Status Error(std::string text) { return {false, std::move(text)}; }
};

}  // namespace tavrin::cli

#endif  // TAVRIN_TOOLS_TAVRIN_WS_STATUS_H_
