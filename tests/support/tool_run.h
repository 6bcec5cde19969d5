// tool_run.h - runs a tool's command-line function in-process and collects
// what it printed.
//
//   const ToolRun run = RunTool(RunImportWordnet, {"--help"});
//   EXPECT_EQ(run.status, 0);
#ifndef TAVRIN_TESTS_SUPPORT_TOOL_RUN_H_
#define TAVRIN_TESTS_SUPPORT_TOOL_RUN_H_

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tavrin::testing {

struct ToolRun {
  int status = -1;  // the exit status the function returned
  std::string out;
  std::string err;
};

// `run` is a tool's int(const std::vector<std::string>& args,
// std::ostream& out, std::ostream& err).
template <typename RunFunction>
ToolRun RunTool(RunFunction run, const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  ToolRun result;
  result.status = run(args, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace tavrin::testing

#endif  // TAVRIN_TESTS_SUPPORT_TOOL_RUN_H_
