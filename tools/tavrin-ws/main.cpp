// tavrin-ws: word similarity on a Tavrin knowledge base. main() only adapts
// the process (arguments, environment, streams) to RunCli.
#if defined(_WIN32)
#include <io.h>
#define TAVRIN_ISATTY_STDERR() (_isatty(_fileno(stderr)) != 0)
#else
#include <unistd.h>
#define TAVRIN_ISATTY_STDERR() (isatty(STDERR_FILENO) == 1)
#endif

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "kb_locator.h"
#include "run_cli.h"
#include "standard_output.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // Standard output through a buffer that keeps the reason of a failure.
  const tavrin::tools::StandardOutputBuffer standard_output;
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);

  tavrin::tools::ws::Environment env;
  if (const char* kb = std::getenv(tavrin::tools::ws::kKbVariable)) {
    env.kb_variable = kb;
  }
  env.executable_path =
      tavrin::tools::ws::ExecutablePath(argc > 0 ? argv[0] : nullptr);
  env.err_is_terminal = TAVRIN_ISATTY_STDERR();
  return tavrin::tools::ws::RunCli(args, env, std::cin, std::cout, std::cerr);
}
