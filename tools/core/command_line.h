// command_line.h - the one command-line splitter of the tools: words into
// options (with their values) and operands, by a table of the options a
// program knows. What the options mean stays with each program.
//
//   constexpr OptionSpec kOptions[] = {{kHelp, "--help", "-h", false},
//                                      {kOutput, "--output", "-o", true}};
//   CommandLine line;
//   Status split = SplitCommandLine(args, kOptions, &line);
#ifndef TAVRIN_TOOLS_CORE_COMMAND_LINE_H_
#define TAVRIN_TOOLS_CORE_COMMAND_LINE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "status.h"

namespace tavrin::tools {

struct OptionSpec {
  int id;                       // the program's own number for the option
  std::string_view long_name;   // "--alpha"
  std::string_view short_name;  // "-j", or empty
  bool takes_value;
  unsigned scope = 0;  // free for the program (tavrin-ws: commands using it)
};

struct GivenOption {
  const OptionSpec* spec = nullptr;
  std::string name;   // as typed, without an attached value: "--alpha", "-j"
  std::string value;  // empty for an option without a value
};

struct CommandLine {
  std::vector<GivenOption> options;  // in the order given
  std::vector<std::string> operands;
};

// Splits `args` (the words after the program name). Options may stand before,
// between or after operands; "--" ends the options, and "-" alone is an
// operand (standard input). A value is attached ("--alpha=2", "-j4") or the
// next word, whatever it looks like, so "--alpha -1" reaches the program's
// own check. Errors: "unknown option 'X'", "option X needs a value",
// "option X takes no value".
Status SplitCommandLine(const std::vector<std::string>& args,
                        const OptionSpec* specs, std::size_t spec_count,
                        CommandLine* line);

template <std::size_t N>
Status SplitCommandLine(const std::vector<std::string>& args,
                        const OptionSpec (&specs)[N], CommandLine* line) {
  return SplitCommandLine(args, specs, N, line);
}

// 'text', for messages.
std::string Quote(std::string_view text);

}  // namespace tavrin::tools

#endif  // TAVRIN_TOOLS_CORE_COMMAND_LINE_H_
