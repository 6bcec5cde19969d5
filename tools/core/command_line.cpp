/*
 * Walks the words once from left to right, sorting each into operands or into options looked up in
 * the caller's table. The first bad word ends the walk with an error, and whatever was already
 * appended to the result stays there. Stored options point into the table, so it must outlive
 * them.
 */
#include "command_line.h"

#include <optional>

#include "did_you_mean.h"

namespace tavrin::tools {
namespace {

const OptionSpec* FindOption(std::string_view name, const OptionSpec* specs,
                             std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (specs[i].long_name == name ||
        (!specs[i].short_name.empty() && specs[i].short_name == name)) {
      return &specs[i];
    }
  }
  return nullptr;
}

}  // namespace

std::string Quote(std::string_view text) {
  return "'" + std::string(text) + "'";
}

Status SplitCommandLine(const std::vector<std::string>& args,
                        const OptionSpec* specs, std::size_t spec_count,
                        CommandLine* line) {
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The size test comes first, so arg[0] and arg[1] exist wherever they are read; an empty word
    // is an operand.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      line->operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> attached;
    if (arg[1] == '-') {
      // Only the first '=' splits: "--a=b=c" gives the value "b=c", and "--a=" an attached empty
      // value, which still counts as a value.
      const std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        name = arg.substr(0, eq);
        attached = arg.substr(eq + 1);
      }
    } else if (arg.size() > 2) {
      name = arg.substr(0, 2);  // -j4, -k5
      attached = arg.substr(2);
    }
    const OptionSpec* spec = FindOption(name, specs, spec_count);
    if (spec == nullptr) {
      std::vector<std::string_view> known;
      for (std::size_t s = 0; s < spec_count; ++s) {
        known.push_back(specs[s].long_name);
      }
      // A long option is matched on its name alone, without a value.
      return Status::Error("unknown option " + Quote(arg) +
                           (arg[1] == '-' ? DidYouMean(name, known) : ""));
    }
    GivenOption option{spec, name, ""};
    if (spec->takes_value) {
      if (attached) {
        option.value = *attached;
      } else if (i + 1 < args.size()) {
        // Moving i on keeps the loop from reading the value again as a word of its own; even "--"
        // is consumed here.
        option.value = args[++i];
      } else {
        return Status::Error("option " + name + " needs a value");
      }
    } else if (attached) {
      return Status::Error("option " + name + " takes no value");
    }
    line->options.push_back(std::move(option));
  }
  return Status::Ok();
}

}  // namespace tavrin::tools
