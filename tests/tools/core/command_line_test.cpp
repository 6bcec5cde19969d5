// The command-line splitter and the error reporter that every tool uses.
#include "command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "error_reporter.h"
#include "exit_codes.h"

namespace tavrin::tools {
namespace {

// Runs word lists through SplitCommandLine against a three-row option table, then checks the exact
// text and exit codes of ErrorReporter, and finally the early return of TAVRIN_RETURN_IF_ERROR.
// The splitter tests go through SplitWords, which keeps status and result together, and the
// accepting one flattens the options with Given so that a case is plain strings. Each reporter
// test collects its messages in one stream, so the expected text depends on the order of the
// calls.
constexpr OptionSpec kSpecs[] = {
    {1, "--help", "-h", false},
    {2, "--output", "-o", true},
    {3, "--alpha", "", true},
};

struct Split {
  Status status;
  CommandLine line;
};

Split SplitWords(const std::vector<std::string>& args) {
  Split split;
  split.status = SplitCommandLine(args, kSpecs, &split.line);
  return split;
}

// "name=value" for each option, in order, for compact expectations.
std::vector<std::string> Given(const CommandLine& line) {
  // The name is the spelling the user typed, not the table's long one: "-ox" gives "-o=x" while
  // "--output=y" stays "--output=y". An option without a value still gets the "=", so "-h" becomes
  // "-h=".
  std::vector<std::string> given;
  for (const GivenOption& option : line.options) {
    given.push_back(option.name + "=" + option.value);
  }
  return given;
}

TEST(CommandLineTest, SplitsOptionsAndOperandsInEverySpelling) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> options;
    std::vector<std::string> operands;
  } cases[] = {
      {{"a", "-o", "x", "b"}, {"-o=x"}, {"a", "b"}},
      {{"-ox", "--output=y", "--output", "z"},
       {"-o=x", "--output=y", "--output=z"},
       {}},
      // The next word is the value whatever it looks like.
      {{"--alpha", "-1", "-o", "--help"}, {"--alpha=-1", "-o=--help"}, {}},
      {{"--output="}, {"--output="}, {}},
      // "-" is standard input; after "--" everything is an operand.
      {{"-", "--", "-h", "--output"}, {}, {"-", "-h", "--output"}},
      {{"-h", "w"}, {"-h="}, {"w"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Split split = SplitWords(c.args);
    // A failed split ends the whole test here, since comparing its options and operands would only
    // add noise.
    ASSERT_TRUE(split.status.ok) << split.status.message;
    EXPECT_EQ(Given(split.line), c.options);
    EXPECT_EQ(split.line.operands, c.operands);
  }
  // Given shows spellings only, so this checks separately that the short "-o" resolves to the
  // table row with id 2.
  EXPECT_EQ(SplitWords({"-o", "x"}).line.options.at(0).spec->id, 2);
}

TEST(CommandLineTest, RejectsWhatItCannotSplit) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--out", "x"}, "unknown option '--out'"},  // no prefix matching
      {{"a", "-o"}, "option -o needs a value"},
      {{"--help=yes"}, "option --help takes no value"},
      {{"-hv"}, "option -h takes no value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Split split = SplitWords(c.args);
    EXPECT_FALSE(split.status.ok);
    EXPECT_EQ(split.status.message, c.message);
  }
}

TEST(ErrorReporterTest, OneStyleForEveryTool) {
  std::ostringstream err;
  const ErrorReporter reporter("tavrin-x", err);
  EXPECT_EQ(reporter.Fail("f.kb:3: expected a word"), kExitFailure);
  EXPECT_EQ(reporter.UsageError("unknown option '-q'"), kExitUsage);
  // A usage text passed as second argument takes the place of the "try 'tavrin-x --help'" line.
  EXPECT_EQ(reporter.UsageError("no command", "usage: tavrin-x COMMAND"),
            kExitUsage);
  reporter.Warn("2 of 3 pairs have an unknown word");
  // PassOn adds only the tool's name, because the text already carries its own "warning:"; Warn
  // adds that word itself.
  reporter.PassOn("f.kb:9: warning: odd name");
  EXPECT_EQ(err.str(),
            "tavrin-x: error: f.kb:3: expected a word\n"
            "tavrin-x: error: unknown option '-q'\n"
            "try 'tavrin-x --help'\n"
            "tavrin-x: error: no command\n"
            "usage: tavrin-x COMMAND\n"
            "tavrin-x: warning: 2 of 3 pairs have an unknown word\n"
            "tavrin-x: f.kb:9: warning: odd name\n");
}

TEST(ErrorReporterTest, FinishOutputFailsWhenStandardOutputCannotBeWritten) {
  std::ostringstream err;
  const ErrorReporter reporter("tavrin-x", err);
  std::ostringstream good;
  good << "text";
  EXPECT_EQ(FinishOutput(good, reporter), kExitOk);
  EXPECT_EQ(err.str(), "");

  std::ostringstream broken;
  // Setting badbit by hand stands in for a failed write, with no real device needed.
  broken.setstate(std::ios::badbit);
  EXPECT_EQ(FinishOutput(broken, reporter), kExitFailure);
  EXPECT_EQ(err.str(), "tavrin-x: error: cannot write standard output\n");
}

// The step index is stored before the check, so `reached` names the last step begun: step 1 stores
// 0, then 1, and returns "step 1".
Status FailsAt(int step, int* reached) {
  for (int i = 0; i < 3; ++i) {
    *reached = i;
    TAVRIN_RETURN_IF_ERROR(i == step ? Status::Error("step " +
                                                     std::to_string(i))
                                     : Status::Ok());
  }
  return Status::Ok();
}

TEST(StatusTest, ReturnIfErrorStopsAtTheFirstError) {
  int reached = -1;
  Status status = FailsAt(1, &reached);
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message, "step 1");
  EXPECT_EQ(reached, 1);
  // 7 matches none of the steps 0 to 2, so the loop runs out and leaves 2 in `reached`.
  status = FailsAt(7, &reached);
  EXPECT_TRUE(status.ok);
  EXPECT_EQ(reached, 2);
}

}  // namespace
}  // namespace tavrin::tools
