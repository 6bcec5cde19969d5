// cli_runner.h - runs the built tavrin-ws as a child process and collects
// what it printed, for the end-to-end tests.
#ifndef TAVRIN_TESTS_CLI_CLI_RUNNER_H_
#define TAVRIN_TESTS_CLI_CLI_RUNNER_H_

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  // /dev/full).
  std::optional<std::string> stdout_path;
  // Connects standard error to a pseudo-terminal instead of a file.
  bool err_on_terminal = false;
};

RunResult RunTavrinWs(const RunSpec& spec);
inline RunResult RunTavrinWs(std::vector<std::string> args) {
  return RunTavrinWs(RunSpec{std::move(args)});
}

// A scratch directory removed when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `text` to path()/name and returns the full path.
  std::string Write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);

// Splits text into lines (without their "\n").
std::vector<std::string> Lines(const std::string& text);

}  // namespace tavrin_test

#endif  // TAVRIN_TESTS_CLI_CLI_RUNNER_H_
