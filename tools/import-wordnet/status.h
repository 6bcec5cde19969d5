// status.h - success or a message, the result of every step of the importer
// that reads outside input.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_STATUS_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_STATUS_H_

#include <string>
#include <utility>

namespace tavrin::tools::wordnet {

// Messages name the place and what was expected, for example
// "/usr/share/wordnet/data.noun:31: word count 'zz' is not hexadecimal,
// expected two hexadecimal digits".
struct [[nodiscard]] Status {
  bool ok = true;
  std::string message;
  static Status Ok() { return {}; }
  static Status Error(std::string text) { return {false, std::move(text)}; }
};

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_STATUS_H_
