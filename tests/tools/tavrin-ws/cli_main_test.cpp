// What only main() and the process do, on the built executable: arguments
// and the environment reach RunCli, the bundled knowledge base is found from
// the program's own place, standard error on a terminal gets progress, and a
// full standard output is a failure. Everything else runs in-process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "test_kb.h"

namespace tavrin_test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

TEST(CliMainTest, HelpAndUsageErrorsWithTheirExitStatus) {
  RunSpec help({"--help"});
  help.env["TAVRIN_KB"] = "/nonexistent/kb";  // help never loads it
  RunResult r = RunTavrinWsProcess(help);
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, StartsWith("usage: tavrin-ws COMMAND"));
  EXPECT_THAT(r.err, IsEmpty());

  r = RunTavrinWsProcess({"simm", "car", "bus"});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.out, IsEmpty());
  EXPECT_THAT(r.err, StartsWith("tavrin-ws: error: unknown command 'simm'\n"));
}

TEST(CliMainTest, FindsTheBundledKnowledgeBaseByItself) {
  if (!std::filesystem::exists(TAVRIN_BUNDLED_KB)) {
    GTEST_SKIP() << "no bundled knowledge base at " << TAVRIN_BUNDLED_KB;
  }
  const RunResult r = RunTavrinWsProcess({"sim", "car", "automobile"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1.000000\tcar@1\tautomobile@1\n");
}

// Standard input is tied to standard output in a process: reading it from
// the pair stream's reading thread flushed standard output while the
// writing thread wrote to it, and lines came out torn or twice. In-process
// streams are not tied, so only the executable shows it.
TEST(CliMainTest, PairsFromAPipeComeOutWholeOnManyThreads) {
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  const char* words[] = {"car", "bus", "doctor", "physician", "bank", "狗"};
  std::string input;
  for (int i = 0; i < 3000; ++i) {
    input += std::string(words[i % 6]) + "\t" + words[(i * 7 + 1) % 6] + "\n";
  }
  RunSpec one({"--kb", kb, "pairs", "-j", "1"}, input);
  const RunResult expected = RunTavrinWsProcess(one);
  ASSERT_EQ(expected.status, 0) << expected.err;
  ASSERT_EQ(std::count(expected.out.begin(), expected.out.end(), '\n'), 3000);
  for (int round = 0; round < 5; ++round) {
    RunSpec many({"--kb", kb, "pairs", "-j", "4"}, input);
    const RunResult r = RunTavrinWsProcess(many);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out, expected.out) << "round " << round;
  }
}

TEST(CliMainTest, KnowledgeBaseFromTheEnvironmentUnlessTheOptionNamesOne) {
  ScratchDir dir;
  const std::string kb_ = dir.Write("test.kb", kTestKb);
  RunSpec spec({"sim", "car", "automobile"});
  spec.env["TAVRIN_KB"] = kb_;
  RunResult r = RunTavrinWsProcess(spec);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1.000000\tcar@1\tautomobile@1\n");

  spec.env["TAVRIN_KB"] = (dir.path() / "absent.kb").string();
  spec.args = {"--kb", kb_, "sim", "car", "automobile"};
  r = RunTavrinWsProcess(spec);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1.000000\tcar@1\tautomobile@1\n");
}

TEST(CliMainTest, ProgressOnlyWhenStandardErrorIsATerminal) {
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  const std::string file = dir.Write("p.tsv", "car\tbus\nhot\tcold\n");
  RunSpec spec({"--kb", kb, "pairs", file});
  spec.err_on_terminal = true;
  const RunResult terminal = RunTavrinWsProcess(spec);
  EXPECT_EQ(terminal.status, 0);
  EXPECT_THAT(terminal.err, HasSubstr("scored 2 pairs"));
  EXPECT_EQ(Lines(terminal.out).size(), 2u);
  // Not a terminal: nothing but the output.
  const RunResult file_err = RunTavrinWsProcess({"--kb", kb, "pairs", file});
  EXPECT_EQ(file_err.status, 0);
  EXPECT_THAT(file_err.err, IsEmpty());
  EXPECT_EQ(file_err.out, terminal.out);
}

TEST(CliMainTest, AnOutputThatCannotBeWrittenIsAFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--kb", kb, "sim", "car", "bus"},
        std::vector<std::string>{"--help"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    RunSpec spec(args);
    spec.stdout_path = "/dev/full";
    const RunResult r = RunTavrinWsProcess(spec);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrin-ws: error: cannot write standard output\n");
  }
}

}  // namespace
}  // namespace tavrin_test
