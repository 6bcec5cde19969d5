// cli_runner.h - runs one tavrin-ws command line and collects what it
// printed: in-process through RunCli (RunTavrinWs), or as the built program
// in a child process (RunTavrinWsProcess, POSIX) for what only main() and
// the process do: the environment, the terminal, a full standard output.
#ifndef TAVRIN_TESTS_CLI_CLI_RUNNER_H_
#define TAVRIN_TESTS_CLI_CLI_RUNNER_H_

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scratch_dir.h"

namespace tavrin_test {

struct RunResult {
  int status = -1;  // exit status, or -1 when the program did not exit
  std::string out;
  std::string err;
};

struct RunSpec {
  RunSpec() = default;
  explicit RunSpec(std::vector<std::string> arguments, std::string input = "")
      : args(std::move(arguments)), stdin_text(std::move(input)) {}

  std::vector<std::string> args;  // after the program name
  std::string stdin_text;
  // Variables set for the child on top of the test's own environment, from
  // which TAVRIN_KB is always removed so that a developer's setting cannot
  // leak into a test.
  std::map<std::string, std::string> env;
  std::optional<std::filesystem::path> cwd;  // else the test's own
  // Standard output goes to this file instead of being collected (for
  // /dev/full; child processes only).
  std::optional<std::string> stdout_path;
  // That file is opened for appending rather than emptied first, as the
  // shell's `>>` opens it.
  bool stdout_append = false;
  // The child's address space is limited to this many KiB (ulimit -v;
  // child processes only).
  std::optional<unsigned long> address_space_kib;
  // Standard error is a terminal: a pseudo-terminal for a child process,
  // the flag RunCli takes in-process.
  bool err_on_terminal = false;
  // The child runs as this user and group (child processes only; the test
  // must be root to switch), so that a directory the test made read-only is
  // read-only for the program too.
  std::optional<unsigned> uid;
  // The program to run instead of the built tavrin-ws (child processes
  // only): a copy another user can reach.
  std::optional<std::string> program;
};

// In-process: RunCli with the spec's TAVRIN_KB (other variables are not
// read by RunCli), standard input, working directory and terminal flag;
// `stdout_path` is not supported here.
RunResult RunTavrinWs(const RunSpec& spec);
inline RunResult RunTavrinWs(std::vector<std::string> args) {
  return RunTavrinWs(RunSpec{std::move(args)});
}

// The built executable in a child process.
RunResult RunTavrinWsProcess(const RunSpec& spec);
inline RunResult RunTavrinWsProcess(std::vector<std::string> args) {
  return RunTavrinWsProcess(RunSpec{std::move(args)});
}

using ::tavrin::testing::Lines;
using ::tavrin::testing::ReadFile;
using ::tavrin::testing::ScratchDir;

}  // namespace tavrin_test

#endif  // TAVRIN_TESTS_CLI_CLI_RUNNER_H_
