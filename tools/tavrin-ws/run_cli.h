// run_cli.h - the whole program as a function, so that main() only adapts
// the process to it.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_RUN_CLI_H_
#define TAVRIN_TOOLS_TAVRIN_WS_RUN_CLI_H_

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tavrin::tools::ws {

// What the program takes from its process besides the arguments.
struct Environment {
  std::optional<std::string> kb_variable;  // $TAVRIN_KB
  std::string executable_path;             // for finding the bundled data
  bool err_is_terminal = false;
};

// Runs one command line (the arguments after the program name) and returns
// the exit status: 0 success, 1 failure, 2 usage error. Help goes to `out`;
// errors, warnings and progress to `err`.
int RunCli(const std::vector<std::string>& args, const Environment& env,
           std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tavrin::tools::ws

#endif  // TAVRIN_TOOLS_TAVRIN_WS_RUN_CLI_H_
