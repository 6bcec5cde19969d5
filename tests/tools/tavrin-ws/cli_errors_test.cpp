// Bad input: each fault gives its one-line message and exit status, and
// nothing on standard output. Every case has a control run beside it that
// succeeds, so a case cannot pass merely because the program fails anyway.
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
using ::testing::Not;
using ::testing::StartsWith;

// Counts newline characters, so text after the last '\n' is not counted: "a\nb" gives 1 and "a"
// gives 0. The table test relies on this, because a message that lost its final line end would
// miss the expected count.
std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// One row drives two runs, first args and then control. Rows are filled by position, so a new or
// moved field means changing every row of the table.
struct Case {
  const char* name;
  std::vector<std::string> args;     // "@" is replaced by the scratch dir
  std::vector<std::string> control;  // the same run with the fault mended
  // Also decides how many lines standard error must hold: 1 asks for one line, any other value for
  // two. A row with a new status would need that check changed as well.
  int status;
  // Compared as a prefix, so a row may stop where the rest does not matter: the faulty knowledge
  // base's message ends after its line number. Ending a message in '\n' pins the whole first line.
  const char* message;  // expected in standard error, "@" replaced as well
};

// Takes the text by value and edits that copy, so the table's strings keep their "@" and can be
// expanded again. Every "@" is replaced, as the messages that name both a file and its directory
// need.
std::string Expand(std::string text, const std::string& dir) {
  // The search resumes after the inserted directory, not at its start. With dir "/tmp/a" and an
  // "@" at 0, it goes on from 6. Without that step, a directory whose own path holds an "@" would
  // be expanded again without end.
  for (std::size_t at = text.find('@'); at != std::string::npos;
       at = text.find('@', at + dir.size())) {
    text.replace(at, 1, dir);
  }
  return text;
}

// All rows share one scratch directory whose inputs are written once, before the table. What one
// control run leaves there, such as o.tsv, is still present for the rows after it, so a new row
// must not count on an absent name that another row creates.
TEST(CliErrorsTest, EachFaultHasItsMessageStatusAndNoOutput) {
  ScratchDir dir;
  dir.Write("test.kb", kTestKb);
  // The file exists but has no bytes, so this row gets past opening it and reaches the "no
  // entries" message instead of "cannot open".
  dir.Write("empty.kb", "");
  // The fault is on line 3, column 16: a concept nobody declared.
  dir.Write("bad.kb",
            "role agent\nconcept human\nentry x n = human (agent: robot)\n");
  // Output streams, so a fault on a later line follows the lines before it
  // (ALineWithOneColumnOnStandardInputIsNamed); this one is on the first.
  dir.Write("pairs.tsv", "car automobile\ncar\tbus\n");
  dir.Write("good.tsv", "car\tbus\ncar\tautomobile\n");
  dir.Write("candidates.txt", "bus\ntruck\n");
  dir.Write("rated.tsv", "w1\tw2\tscore\ncar\tbus\t2\ncar\ttruck\tlow\n");
  // Differs from rated.tsv only in the last rating, so the control shows that the header and the
  // other columns are accepted.
  dir.Write("rated-ok.tsv", "w1\tw2\tscore\ncar\tbus\t2\ncar\ttruck\t3\n");
  // A first line whose first field is a word of the knowledge base is data,
  // even with a word that is not and no number after them.
  dir.Write("no-header.tsv", "car\tzzzq\tfoo\ncar\tbus\t2\n");

  // Paths keep their "@" here because the scratch directory's name is known only at run time; the
  // loop below expands them. In no-header.tsv the third field starts after 3 + 1 + 4 + 1 = 9
  // bytes, hence the expected 1:10.
  const std::vector<Case> cases = {
      {"missing knowledge base",
       {"--kb", "@/absent.kb", "sim", "car", "bus"},
       {"--kb", "@/test.kb", "sim", "car", "bus"},
       1,
       "tavrin-ws: error: cannot open '@/absent.kb': No such file or "
       "directory\n"},
      {"knowledge base with an error",
       {"--kb", "@/bad.kb", "info"},
       {"--kb", "@/test.kb", "info"},
       1,
       "tavrin-ws: error: @/bad.kb:3:"},
      {"missing pair file",
       {"--kb", "@/test.kb", "pairs", "@/absent.tsv"},
       {"--kb", "@/test.kb", "pairs", "@/good.tsv"},
       1,
       "tavrin-ws: error: cannot open '@/absent.tsv': No such file or "
       "directory\n"},
      {"a line with one column",
       {"--kb", "@/test.kb", "pairs", "@/pairs.tsv"},
       {"--kb", "@/test.kb", "pairs", "@/good.tsv"},
       1,
       "tavrin-ws: error: @/pairs.tsv:1: expected two tab-separated words, "
       "found one field (words separated by a space instead of a tab?)\n"},
      {"a rating that is no number",
       {"--kb", "@/test.kb", "eval", "@/rated.tsv"},
       {"--kb", "@/test.kb", "eval", "@/rated-ok.tsv"},
       1,
       "tavrin-ws: error: @/rated.tsv:3:11: expected a rating (a number) in "
       "column 3, found 'low'\n"},
      {"missing dataset",
       {"--kb", "@/test.kb", "eval", "@/absent.tsv"},
       {"--kb", "@/test.kb", "eval", "@/rated-ok.tsv"},
       1,
       "tavrin-ws: error: cannot open '@/absent.tsv'"},
      {"unwritable --out",
       {"--kb", "@/test.kb", "eval", "@/rated-ok.tsv", "--out",
        "@/no/such/dir/o.tsv"},
       {"--kb", "@/test.kb", "eval", "@/rated-ok.tsv", "--out", "@/o.tsv"},
       1,
       "tavrin-ws: error: @/no/such/dir/o.tsv: cannot create a file in "
       "'@/no/such/dir': No such file or directory\n"},
      {"unknown word in sim",
       {"--kb", "@/test.kb", "sim", "car", "zebra"},
       {"--kb", "@/test.kb", "sim", "car", "bus"},
       1,
       "tavrin-ws: error: unknown word 'zebra' (not in '@/test.kb')\n"},
      {"unknown word in neighbors",
       {"--kb", "@/test.kb", "neighbors", "zebra"},
       {"--kb", "@/test.kb", "neighbors", "car"},
       1,
       "tavrin-ws: error: unknown word 'zebra' (not in '@/test.kb')\n"},
      {"unknown word in rel",
       {"--kb", "@/test.kb", "rel", "zebra", "car"},
       {"--kb", "@/test.kb", "sim", "car", "car"},
       1,
       "tavrin-ws: error: unknown word 'zebra' (not in '@/test.kb')\n"},
      {"a bad number for an option",
       {"--kb", "@/test.kb", "sim", "car", "bus", "--alpha", "abc"},
       {"--kb", "@/test.kb", "sim", "car", "bus", "--alpha", "2"},
       2,
       "tavrin-ws: error: invalid value 'abc' for --alpha: expected a number "
       "greater than 0\nusage: tavrin-ws sim [options] WORD1 WORD2\n"},
      {"an unknown option after the command",
       {"--kb", "@/test.kb", "sim", "car", "bus", "--frobnicate"},
       {"--kb", "@/test.kb", "sim", "car", "bus"},
       2,
       "tavrin-ws: error: unknown option '--frobnicate'\nusage: tavrin-ws sim "
       "[options] WORD1 WORD2\n"},
      {"an empty knowledge base",
       {"--kb", "@/empty.kb", "sim", "car", "bus"},
       {"--kb", "@/test.kb", "sim", "car", "bus"},
       1,
       "tavrin-ws: error: @/empty.kb: no entries, expected a knowledge base "
       "with at least one 'entry' line (an empty file?)\n"},
      {"a first line of words that is no header",
       {"--kb", "@/test.kb", "eval", "@/no-header.tsv"},
       {"--kb", "@/test.kb", "eval", "@/rated-ok.tsv"},
       1,
       "tavrin-ws: error: @/no-header.tsv:1:10: expected a rating (a number) "
       "in column 3, found 'foo'\n"},
      {"an unknown sense rule",
       {"--kb", "@/test.kb", "neighbors", "bank", "--senses", "best"},
       {"--kb", "@/test.kb", "neighbors", "bank", "--senses", "first"},
       2,
       "tavrin-ws: error: invalid value 'best' for --senses: expected weighted, "
       "max, first or ranked\nusage: tavrin-ws neighbors [options] WORD\n"},
      {"zero threads",
       {"--kb", "@/test.kb", "pairs", "@/good.tsv", "-j", "0"},
       {"--kb", "@/test.kb", "pairs", "@/good.tsv", "-j", "3"},
       2,
       "tavrin-ws: error: invalid value '0' for -j: expected a whole number "
       "from 1 to 1024\n"},
      {"a missing operand",
       {"--kb", "@/test.kb", "sim", "car"},
       {"--kb", "@/test.kb", "sim", "car", "car"},
       2,
       "tavrin-ws: error: sim expects two words, got 1\n"},
      {"a part of speech the knowledge base lacks",
       {"--kb", "@/test.kb", "neighbors", "car", "--pos", "q"},
       {"--kb", "@/test.kb", "neighbors", "car", "--pos", "n"},
       2,
       "tavrin-ws: error: invalid value 'q' for --pos: expected n, v, a, r or "
       "a part of speech of the knowledge base (n, v, adj)\nusage: tavrin-ws "
       "neighbors [options] WORD\n"},
      {"a word without a sense of the part of speech",
       {"--kb", "@/test.kb", "rel", "car", "bus", "--pos", "v"},
       {"--kb", "@/test.kb", "rel", "car", "bus", "--pos", "n"},
       1,
       "tavrin-ws: error: 'car': no sense of part of speech v, expected one "
       "of n\n"},
      {"missing candidate list",
       {"--kb", "@/test.kb", "neighbors", "car", "--candidates",
        "@/absent.txt"},
       {"--kb", "@/test.kb", "neighbors", "car", "--candidates",
        "@/candidates.txt"},
       1,
       "tavrin-ws: error: cannot open '@/absent.txt': No such file or "
       "directory\n"},
      {"an image with nowhere to go",
       {"--kb", "@/test.kb", "compile", "@/no/such/dir/x.img"},
       {"--kb", "@/test.kb", "info"},
       1,
       "tavrin-ws: error: @/no/such/dir/x.img: cannot create a file in "
       "'@/no/such/dir': No such file or directory\n"},
      {"unknown word in senses",
       {"--kb", "@/test.kb", "senses", "zebra"},
       {"--kb", "@/test.kb", "senses", "car"},
       1,
       "tavrin-ws: error: unknown word 'zebra' (not in '@/test.kb')\n"},
      {"an unknown command",
       {"--kb", "@/test.kb", "simm", "car", "bus"},
       {"--kb", "@/test.kb", "sim", "car", "bus"},
       2,
       "tavrin-ws: error: unknown command 'simm'; did you mean 'sim'?\n"
       "usage: tavrin-ws COMMAND"},
  };
  const std::string root = dir.path().string();
  for (const Case& c : cases) {
    // Names the row in any failure below. The checks are EXPECT, not ASSERT, so one failing row
    // does not hide the results of the rest.
    SCOPED_TRACE(c.name);
    RunSpec spec;
    for (const std::string& arg : c.args)
      spec.args.push_back(Expand(arg, root));
    const RunResult r = RunTavrinWs(spec);
    EXPECT_EQ(r.status, c.status);
    EXPECT_THAT(r.out, IsEmpty());
    // The prefix alone would let further text follow, so the line count after it closes that gap.
    // It also catches a missing usage line where the row's message stops before it, as for zero
    // threads.
    EXPECT_THAT(r.err, StartsWith(Expand(c.message, root)));
    // A failure is one line; a usage error adds the usage line.
    EXPECT_EQ(LineCount(r.err), c.status == 1 ? 1u : 2u) << r.err;

    // A fresh spec, since arguments are appended: reusing the first one would run the faulty
    // arguments with the control's behind them.
    RunSpec control;
    for (const std::string& arg : c.control) {
      control.args.push_back(Expand(arg, root));
    }
    const RunResult ok = RunTavrinWs(control);
    EXPECT_EQ(ok.status, 0) << "control: " << ok.err;
    // Status 0 alone would also pass for a run that did nothing; some output shows that the
    // command gave an answer.
    EXPECT_THAT(ok.out, Not(IsEmpty()));
  }
}

// Covers what the table cannot: a fault after a good line, where standard output is not empty. The
// table requires empty output from every faulty run.
TEST(CliErrorsTest, ALineWithOneColumnOnStandardInputIsNamed) {
  ScratchDir dir;
  const std::string kb = dir.Write("test.kb", kTestKb);
  // The "-" operand makes pairs read the second argument of RunSpec as its standard input. The
  // first line is a valid pair; the second has a single field.
  RunResult r =
      RunTavrinWs(RunSpec({"--kb", kb, "pairs", "-"}, "doctor\tpatient\nx\n"));
  EXPECT_EQ(r.status, 1);
  // Results stream out as they come: the lines before the fault are out.
  EXPECT_EQ(r.out, "doctor\tpatient\t0.262500\n");
  // Compared whole, unlike the table's prefixes. The line "x" holds no space, so the message ends
  // without the hint about a space instead of a tab that "car automobile" gets in the table.
  EXPECT_EQ(r.err,
            "tavrin-ws: error: <stdin>:2: expected two tab-separated words, "
            "found one field\n");
  // The control is the same input without its faulty line. It gives the same score line, so the
  // fault changes the status and the message but not the result already written.
  r = RunTavrinWs(RunSpec({"--kb", kb, "pairs", "-"}, "doctor\tpatient\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "doctor\tpatient\t0.262500\n");
}

TEST(CliErrorsTest, KnowledgeBaseFromAMissingEnvironmentFileIsNamed) {
  // No --kb is given, so the path named in the message has to come from TAVRIN_KB.
  RunSpec spec({"info"});
  // A fixed path outside the scratch directory; the test depends on its not existing on the
  // machine.
  spec.env["TAVRIN_KB"] = "/nonexistent/tavrin.kb";
  const RunResult r = RunTavrinWs(spec);
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.out, IsEmpty());
  // Equality also rules out a usage line after the message: a file that cannot be opened is a
  // failure with status 1, not a usage error. The matching run that succeeds with TAVRIN_KB set is
  // in cli_main_test.cpp.
  EXPECT_EQ(r.err,
            "tavrin-ws: error: cannot open '/nonexistent/tavrin.kb': No such "
            "file or directory\n");
}

}  // namespace
}  // namespace tavrin_test
