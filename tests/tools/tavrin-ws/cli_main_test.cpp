// What only main() and the process do, on the built executable: arguments
// and the environment reach RunCli, the bundled knowledge base is found from
// the program's own place, standard error on a terminal gets progress, and a
// full standard output is a failure. Everything else runs in-process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

// Standard input is tied to standard output; read on one thread while the
// stream's writer writes on another, the flushes of every read mixed up
// the output (most runs of a few thousand lines came out garbled).
TEST(CliMainTest, PairsFromStandardInputComeOutWhole) {
  if (!std::filesystem::exists(TAVRIN_BUNDLED_KB)) {
    GTEST_SKIP() << "no bundled knowledge base at " << TAVRIN_BUNDLED_KB;
  }
  const std::vector<std::string> words = {"car",  "bus",   "dog", "cat",
                                          "bank", "river", "hot", "狗"};
  std::string input;
  for (int round = 0; round < 100; ++round) {
    for (const std::string& a : words) {
      for (const std::string& b : words) input += a + "\t" + b + "\n";
    }
  }
  ScratchDir dir;
  const std::string file = dir.Write("pairs.tsv", input);
  const RunResult from_file =
      RunTavrinWsProcess({"pairs", file, "-j", "4", "--kb", TAVRIN_BUNDLED_KB});
  ASSERT_EQ(from_file.status, 0) << from_file.err;
  ASSERT_EQ(Lines(from_file.out).size(), 6400u);
  for (int run = 0; run < 5; ++run) {
    const RunResult piped = RunTavrinWsProcess(
        RunSpec({"pairs", "-j", "4", "--kb", TAVRIN_BUNDLED_KB}, input));
    ASSERT_EQ(piped.status, 0) << piped.err;
    ASSERT_EQ(piped.out, from_file.out) << "run " << run;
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
