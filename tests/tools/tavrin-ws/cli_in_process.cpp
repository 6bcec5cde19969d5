/*
 * Runs the command line inside the test process: a RunSpec becomes the arguments, streams and
 * Environment that RunCli takes, and its return value and the two captured texts become the
 * RunResult.
 */
#include <optional>
#include <sstream>
#include <stdexcept>

#include "cli_runner.h"
#include "run_cli.h"

namespace tavrin_test {

RunResult RunTavrinWs(const RunSpec& spec) {
  if (spec.stdout_path) {
    throw std::logic_error("stdout_path needs RunTavrinWsProcess");
  }
  tavrin::tools::ws::Environment env;
  const auto kb = spec.env.find("TAVRIN_KB");
  if (kb != spec.env.end()) env.kb_variable = kb->second;
  env.err_is_terminal = spec.err_on_terminal;
  std::istringstream in(spec.stdin_text);
  std::ostringstream out;
  std::ostringstream err;
  // Declared outside the if so that it lives until RunCli has returned.
  std::optional<tavrin::testing::CurrentDirectory> cwd;
  if (spec.cwd) cwd.emplace(*spec.cwd);
  RunResult result;
  result.status = tavrin::tools::ws::RunCli(spec.args, env, in, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace tavrin_test
