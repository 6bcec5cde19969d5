// The command line of tavrin-kb-generate, as a function so that tests can
// run it in-process.
#ifndef TAVRIN_TOOLS_KB_GENERATE_GENERATOR_CLI_H_
#define TAVRIN_TOOLS_KB_GENERATE_GENERATOR_CLI_H_

#include <ostream>
#include <string>
#include <vector>

namespace tavrin::tools {

// Runs the program on `args` (without the program name). The knowledge base
// goes to the file named by -o, or to `out`. Returns the exit status: 0 on
// success, 1 when the output cannot be written, 2 on a usage error.
int RunKbGenerate(const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);

}  // namespace tavrin::tools

#endif  // TAVRIN_TOOLS_KB_GENERATE_GENERATOR_CLI_H_
