// The commands of tavrin-ws, run in-process through RunCli on a small
// knowledge base.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "test_kb.h"

namespace tavrin_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

class CliTestBase : public ::testing::Test {
 protected:
  void SetUp() override { kb_ = dir_.Write("kb/test.kb", kTestKb); }

  // Runs tavrin-ws on the test knowledge base.
  RunResult Ws(std::vector<std::string> args, std::string stdin_text = "") {
    args.insert(args.begin(), {"--kb", kb_});
    RunSpec spec(args, std::move(stdin_text));
    return RunTavrinWs(spec);
  }

  ScratchDir dir_;
  std::string kb_;
};

class CliTest : public CliTestBase {};

TEST_F(CliTest, SimPrintsTheBestScoreAndTheSensesThatGaveIt) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      // Same definition: the default tuning gives exactly 1.
      {{"sim", "doctor", "physician"}, "1.000000\tdoctor@1\tphysician@1\n"},
      {{"sim", "医生", "doctor"}, "1.000000\t医生@1\tdoctor@1\n"},
      // Same main concept, agent against patient of one event: the share of
      // agreeing nodes 1 * 0.25 * 2 / 4 plus the class and frame weights
      // (no bonus), damped by 0.35: (0.125 + 0.625) * 0.35.
      {{"sim", "doctor", "patient"}, "0.262500\tdoctor@1\tpatient@1\n"},
      // Differing only by a negation: (0.5 / 3 + 0.625 + bonus 0.125) * 0.3.
      {{"sim", "well", "unwell"}, "0.275000\twell@1\tunwell@1\n"},
      // Different main concepts two taxonomy steps apart, nothing else in
      // common: alpha * w_class / (2 + alpha) = 0.75 / 3.5.
      {{"sim", "car", "bus"}, "0.214286\tcar@1\tbus@1\n"},
      // The tuning values reach the score.
      {{"sim", "car", "bus", "--alpha", "3"}, "0.300000\tcar@1\tbus@1\n"},
      {{"sim", "doctor", "physician", "--w-def", "1"},
       "1.750000\tdoctor@1\tphysician@1\n"},
      {{"sim", "doctor", "physician", "--bonus=0", "--w-class", "0"},
       "0.375000\tdoctor@1\tphysician@1\n"},
      {{"sim", "doctor", "physician", "--w-frame", "0.5"},
       "1.375000\tdoctor@1\tphysician@1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const RunResult r = Ws(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_THAT(r.err, IsEmpty());
  }
}

// Under the ranked rule bank's second sense is lowered by the decay given
// (0.1 unless told): 0.136364 times 0.9, times 0.95, not at all; at 0.5 it
// falls below the first sense's 0.115385. Every scoring command takes it.
TEST_F(CliTest, TheRankedRuleLowersLaterSensesByTheDecayGiven) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"sim", "bank", "car", "--senses", "ranked"},
       "0.122727\tbank@2\tcar@1\n"},
      {{"sim", "bank", "car", "--senses", "ranked", "--sense-decay", "0.05"},
       "0.129545\tbank@2\tcar@1\n"},
      {{"sim", "bank", "car", "--senses", "ranked", "--sense-decay=0"},
       "0.136364\tbank@2\tcar@1\n"},
      {{"sim", "bank", "car", "--senses", "ranked", "--sense-decay", "0.5"},
       "0.115385\tbank@1\tcar@1\n"},
      // Other rules have no decay to set.
      {{"sim", "bank", "car", "--senses", "max", "--sense-decay", "0.5"},
       "0.136364\tbank@2\tcar@1\n"},
      {{"pairs", "--senses", "ranked", "--sense-decay", "0.05"},
       "bank\tcar\t0.129545\n"},
      {{"neighbors", "car", "--senses", "ranked", "--sense-decay", "0.05",
        "--candidates", "-"},
       "0.129545\tbank@2\tn\tcar@1\n0.115385\tbank@1\tn\tcar@1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const bool reads_input = c.args[0] != "sim";
    const RunResult r = Ws(c.args, reads_input ? (c.args[0] == "pairs"
                                                      ? "bank\tcar\n"
                                                      : "bank\n")
                                               : "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_THAT(r.err, IsEmpty());
  }
}

TEST_F(CliTest, SimAllListsEverySensePairAndTheBestIsAmongThem) {
  const RunResult all = Ws({"sim", "--all", "bank", "car"});
  ASSERT_EQ(all.status, 0) << all.err;
  const std::vector<std::string> lines = Lines(all.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], HasSubstr("\tbank@1\tcar@1"));
  EXPECT_THAT(lines[1], HasSubstr("\tbank@2\tcar@1"));
  const RunResult best = Ws({"sim", "bank", "car"});
  ASSERT_EQ(best.status, 0) << best.err;
  const std::string best_line = Lines(best.out).at(0);
  EXPECT_TRUE(best_line == lines[0] || best_line == lines[1]) << best_line;
  const double best_score = std::stod(best_line);
  EXPECT_GE(best_score, std::stod(lines[0]));
  EXPECT_GE(best_score, std::stod(lines[1]));
}

TEST_F(CliTest, PairsEchoesEachLineWithItsScoreInInputOrder) {
  const std::string input =
      "doctor\tphysician\tgold 9.5\n"
      "\n"
      "zebra\tcar\n"
      "car\tbus\r\n"
      "doctor\tpatient\n";
  const std::string file = dir_.Write("pairs.tsv", input);
  for (const std::vector<std::string>& source :
       {std::vector<std::string>{"pairs", file, "-j", "4"},
        std::vector<std::string>{"pairs", "-", "-j", "4"},
        std::vector<std::string>{"pairs", "-j1"}}) {
    SCOPED_TRACE(::testing::PrintToString(source));
    const RunResult r = Ws(source, input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(
        Lines(r.out),
        ElementsAre("doctor\tphysician\tgold 9.5\t1.000000", "", "zebra\tcar\t",
                    "car\tbus\t0.214286", "doctor\tpatient\t0.262500"));
    EXPECT_EQ(r.err,
              "tavrin-ws: warning: 1 of 4 pairs have an unknown word (score "
              "left empty)\n");
  }
}

TEST_F(CliTest, PairsGivesTheSameOutputForAnyNumberOfThreads) {
  const std::vector<std::string> words = {
      "doctor", "physician", "医生",   "patient", "car",  "automobile",
      "bus",    "truck",     "bank",   "buy",     "sell", "hot",
      "cold",   "well",      "unwell", "zebra"};
  std::string input;
  for (const std::string& a : words) {
    for (const std::string& b : words) input += a + "\t" + b + "\n";
  }
  const std::string file = dir_.Write("all.tsv", input);
  const RunResult one = Ws({"pairs", "-j", "1", file});
  ASSERT_EQ(one.status, 0) << one.err;
  const std::vector<std::string> in_lines = Lines(input);
  const std::vector<std::string> out_lines = Lines(one.out);
  ASSERT_EQ(out_lines.size(), in_lines.size());
  for (std::size_t i = 0; i < in_lines.size(); ++i) {
    ASSERT_THAT(out_lines[i], StartsWith(in_lines[i] + "\t")) << i;
  }
  for (const char* jobs : {"4", "8"}) {
    SCOPED_TRACE(jobs);
    const RunResult many = Ws({"pairs", "-j", jobs, file});
    EXPECT_EQ(many.status, 0);
    EXPECT_EQ(many.out, one.out);
    EXPECT_EQ(many.err, one.err);
  }
  // 31 of the 256 pairs hold "zebra".
  EXPECT_EQ(one.err,
            "tavrin-ws: warning: 31 of 256 pairs have an unknown word (score "
            "left empty)\n");
}

TEST_F(CliTest, BothEnginesPrintTheSameBytes) {
  // Every word pair of the test knowledge base's words, a neighbour list
  // and a rated file: the precomputed scorer (the default) and the library
  // give the same scores, so the same output to the last digit.
  const std::vector<std::string> words = {
      "doctor", "physician", "医生", "patient", "car",    "automobile",
      "bus",    "truck",     "bank", "buy",     "sell",   "hot",
      "cold",   "well",      "unwell"};
  std::string input;
  for (const std::string& a : words) {
    for (const std::string& b : words) input += a + "\t" + b + "\n";
  }
  const std::string pairs = dir_.Write("all.tsv", input);
  const std::string rated = dir_.Write("rated.tsv",
                                       "doctor\tphysician\t9\n"
                                       "car\tbus\t2\n"
                                       "hot\tcold\t1\n"
                                       "buy\tsell\t4\n");
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"pairs", pairs, "-j", "2"},
        std::vector<std::string>{"neighbors", "bank", "-k", "50"},
        std::vector<std::string>{"eval", rated}}) {
    SCOPED_TRACE(command[0]);
    std::vector<std::string> library = command;
    library.insert(library.end(), {"--engine", "library"});
    std::vector<std::string> precomputed = command;
    precomputed.insert(precomputed.end(), {"--engine", "precomputed"});
    const RunResult by_default = Ws(command);
    ASSERT_EQ(by_default.status, 0) << by_default.err;
    EXPECT_EQ(Ws(library).out, by_default.out);
    EXPECT_EQ(Ws(precomputed).out, by_default.out);
  }
}

TEST_F(CliTest, NeighborsRanksSynonymsLevelWithTheWordsOwnSense) {
  // The word's own entry is left out: its synonyms come first, in
  // dictionary order.
  RunResult r = Ws({"neighbors", "physician", "-k", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(Lines(r.out), ElementsAre("1.000000\tdoctor@1\tn\tphysician@1",
                                        "1.000000\t医生@1\tn\tphysician@1",
                                        "0.262500\tpatient@1\tn\tphysician@1"));
  // --with-self keeps it, level with its synonyms.
  r = Ws({"neighbors", "physician", "-k", "4", "--with-self"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(Lines(r.out), ElementsAre("1.000000\tdoctor@1\tn\tphysician@1",
                                        "1.000000\tphysician@1\tn\tphysician@1",
                                        "1.000000\t医生@1\tn\tphysician@1",
                                        "0.262500\tpatient@1\tn\tphysician@1"));

  // The whole dictionary but bank's two senses, the same for any split of
  // the work, best first.
  const RunResult one = Ws({"neighbors", "bank", "-k", "100", "-j", "1"});
  const RunResult many = Ws({"neighbors", "bank", "-k", "100", "-j", "8"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(many.out, one.out);
  const std::vector<std::string> all = Lines(one.out);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kTestKbEntries - 2));
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_GE(std::stod(all[i - 1]), std::stod(all[i])) << all[i];
  }
  for (const std::string& line : all) {
    EXPECT_THAT(line, Not(HasSubstr("\tbank@1\tn\t"))) << line;
    EXPECT_THAT(line, Not(HasSubstr("\tbank@2\tn\t"))) << line;
  }
  // Ranked by default: institution lies three steps from human, one fewer
  // than shore, so bank's second sense wins, lowered by one rank step:
  // 0.75 / (3 + 1.5) * 0.9 against 0.75 / (4 + 1.5).
  EXPECT_EQ(all[0], "0.150000\tdoctor@1\tn\tbank@2");

  // With itself, each sense of bank is found through itself; the second
  // lowered by its rank on both sides, 0.9 * 0.9.
  r = Ws({"neighbors", "bank", "-k", "2", "--with-self"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(Lines(r.out), ElementsAre("1.000000\tbank@1\tn\tbank@1",
                                        "0.810000\tbank@2\tn\tbank@2"));
  r = Ws({"neighbors", "bank", "-k", "2", "--with-self", "--senses", "max"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(Lines(r.out), ElementsAre("1.000000\tbank@1\tn\tbank@1",
                                        "1.000000\tbank@2\tn\tbank@2"));
}

// A word q of two senses (x, then y) and candidates that tie with it:
// synonyms of either sense, one of them a word's second sense.
constexpr char kTieKb[] = R"(role r
concept thing
concept x : thing
concept y : thing
concept o : thing
entry a n = y
entry w n = o
entry w n = x
entry q n = x
entry q n = y
entry v n = x
entry u n = x
)";

TEST_F(CliTest, NeighborsBreakTiesBySenseOrderThenCandidateRankThenEntry) {
  const std::string kb = dir_.Write("tie.kb", kTieKb);
  // Entry numbers alone would give a, w@2, v, u. The neighbours of q's
  // first sense come before a (of the second), and among them the
  // candidates' first senses before w's second.
  RunResult r =
      RunTavrinWs({"--kb", kb, "neighbors", "q", "-k", "5", "--senses", "max"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(Lines(r.out),
              ElementsAre("1.000000\tv@1\tn\tq@1", "1.000000\tu@1\tn\tq@1",
                          "1.000000\tw@2\tn\tq@1", "1.000000\ta@1\tn\tq@2",
                          "0.214286\tw@1\tn\tq@1"));
  // Ranked, w@2 (its rank) and a (q's rank) both fall to 0.9 and tie again:
  // q's first sense decides. With itself, q@1 leads its own synonyms (same
  // rank, earlier entry) and q@2 meets itself two rank steps down.
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    r = RunTavrinWs(
        {"--kb", kb, "neighbors", "q", "-k", "7", "--with-self", "-j", jobs});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(Lines(r.out),
                ElementsAre("1.000000\tq@1\tn\tq@1", "1.000000\tv@1\tn\tq@1",
                            "1.000000\tu@1\tn\tq@1", "0.900000\tw@2\tn\tq@1",
                            "0.900000\ta@1\tn\tq@2", "0.810000\tq@2\tn\tq@2",
                            "0.214286\tw@1\tn\tq@1"));
  }
}

// Under --senses first a candidate that is not its word's first sense has
// no pair the rule scores; it is left out, so the last column names only
// senses of the query word (a zero-valued best pair would name entry 0).
TEST_F(CliTest, NeighborsUnderFirstSensesNameOnlyTheWordsSenses) {
  const std::string kb = dir_.Write("tie.kb", kTieKb);
  const RunResult r = RunTavrinWs({"--kb", kb, "neighbors", "q", "-k", "10",
                                   "--senses", "first", "--with-self"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    const std::string through = line.substr(line.rfind('\t') + 1);
    EXPECT_THAT(through, ::testing::AnyOf("q@1", "q@2")) << line;
  }
  // Only first senses, against q's first: w@2 and q@2 are left out, even
  // with --with-self and room for them.
  EXPECT_THAT(lines,
              ElementsAre("1.000000\tq@1\tn\tq@1", "1.000000\tv@1\tn\tq@1",
                          "1.000000\tu@1\tn\tq@1", "0.214286\ta@1\tn\tq@1",
                          "0.214286\tw@1\tn\tq@1"));
}

TEST_F(CliTest, EvalGivesTheCorrelationsWorkedOutByHand) {
  // Scores (1, 1, s, s) with s < 1 (car/bus and car/truck lie alike in the
  // taxonomy) against ratings (9, 8, 2, 3); the pair with an unknown word
  // is left out. Pearson with a two-valued series does not depend on the
  // two values: 6 / sqrt(37) = 0.986394. Spearman over the ranks
  // (3.5, 3.5, 1.5, 1.5) and (4, 3, 1, 2): 4 / sqrt(20) = 0.894427.
  const std::string dataset = dir_.Write("rated.tsv",
                                         "word1\tword2\tscore\n"
                                         "doctor\tphysician\t9\n"
                                         "car\tautomobile\t8\n"
                                         "car\tbus\t2\n"
                                         "doctor\tzebra\t5\n"
                                         "car\ttruck\t3\n");
  const std::string out = (dir_.path() / "scores.tsv").string();
  const RunResult r = Ws({"eval", dataset, "--out", out, "-j", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "pairs\t5\n"
            "covered\t4\n"
            "coverage\t0.800000\n"
            "spearman\t0.894427\n"
            "pearson\t0.986394\n");
  EXPECT_EQ(r.err,
            "tavrin-ws: warning: 1 of 5 pairs have an unknown word and are "
            "left out\n");
  EXPECT_EQ(ReadFile(out),
            "word1\tword2\trating\tscore\n"
            "doctor\tphysician\t9\t1.000000\n"
            "car\tautomobile\t8\t1.000000\n"
            "car\tbus\t2\t0.214286\n"
            "doctor\tzebra\t5\t\n"
            "car\ttruck\t3\t0.214286\n");
}

TEST_F(CliTest, EvalSaysWhenACorrelationIsUndefined) {
  const std::string dataset =
      dir_.Write("flat.tsv", "doctor\tphysician\t3\ncar\tautomobile\t3\n");
  const RunResult r = Ws({"eval", dataset});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("spearman\tn/a\npearson\tn/a\n"));
}

// Datasets too small for a correlation: the counts and the coverage still
// hold, and no pairs at all is no coverage either.
TEST_F(CliTest, EvalOfNoneOrOnePairCountsThem) {
  const struct {
    const char* text;
    const char* out;
    const char* err;
  } cases[] = {
      {"car\tbus\t3\n",
       "pairs\t1\ncovered\t1\ncoverage\t1.000000\nspearman\tn/a\n"
       "pearson\tn/a\n",
       ""},
      {"car\tzebra\t3\n",
       "pairs\t1\ncovered\t0\ncoverage\t0.000000\nspearman\tn/a\n"
       "pearson\tn/a\n",
       "tavrin-ws: warning: 1 of 1 pairs have an unknown word and are left "
       "out\n"},
      {"w1\tw2\tscore\n\n",
       "pairs\t0\ncovered\t0\ncoverage\tn/a\nspearman\tn/a\n"
       "pearson\tn/a\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const RunResult r = Ws({"eval", "-"}, c.text);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// A per-pair file many times the writer's block is written whole, in
// order: the blocks after the first are not lost.
TEST_F(CliTest, EvalOutWritesALargeFileWhole) {
  std::string dataset;
  std::string expected = "word1\tword2\trating\tscore\n";
  for (int i = 0; i < 6000; ++i) {
    const std::string rating = std::to_string(i % 10);
    if (i % 2 == 0) {
      dataset += "car\tbus\t" + rating + "\n";
      expected += "car\tbus\t" + rating + "\t0.214286\n";
    } else {
      dataset += "doctor\tphysician\t" + rating + "\n";
      expected += "doctor\tphysician\t" + rating + "\t1.000000\n";
    }
  }
  ASSERT_GT(expected.size(), std::size_t{2} << 16);
  const std::string out = (dir_.path() / "large.tsv").string();
  const RunResult r = Ws({"eval", "-", "--out", out, "-j", "3"}, dataset);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, StartsWith("pairs\t6000\ncovered\t6000\n"));
  EXPECT_EQ(ReadFile(out), expected);
}

TEST_F(CliTest, IndexBesideTheKnowledgeBaseThenRelFromAnywhere) {
  const fs::path index = kb_ + ".synset.idx";
  // The index path as the program writes it: the knowledge base's, as given.
  const std::string shown = "kb/test.kb.synset.idx";
  // A relative --kb from another working directory: the index is still
  // written and read beside the knowledge base.
  auto from_scratch = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--kb", "kb/test.kb"});
    RunSpec spec(args);
    spec.cwd = dir_.path();
    return RunTavrinWs(spec);
  };

  // Without one, rel builds it first.
  const RunResult before = from_scratch({"rel", "doctor", "physician"});
  EXPECT_EQ(before.status, 0);
  EXPECT_THAT(before.out, StartsWith("synonym\tyes\tdoctor@1\tphysician@1\n"));
  EXPECT_EQ(before.err, "tavrin-ws: warning: there was no synset index; built '" +
                            shown + "'\n");
  fs::remove(index);

  const RunResult built = from_scratch({"index"});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out, "wrote " + shown + " (16 entries)\n");
  // unwell has more than its root, so its antonym pair (line 46) cannot be
  // answered; the library's warning is passed on as it is.
  EXPECT_THAT(built.err, StartsWith("tavrin-ws: kb/test.kb:46: warning: "));
  EXPECT_THAT(built.err, HasSubstr("'unwell'"));
  EXPECT_EQ(Lines(built.err).size(), 1u);
  EXPECT_EQ(fs::file_size(index), 12u * kTestKbEntries);

  struct Case {
    std::vector<std::string> words;
    const char* out;
  } cases[] = {
      {{"doctor", "医生"},
       "synonym\tyes\tdoctor@1\t医生@1\n"
       "antonym\tno\nconverse\tno\n"},
      {{"car", "doctor"}, "synonym\tno\nantonym\tno\nconverse\tno\n"},
      {{"hot", "cold"},
       "synonym\tno\nantonym\tyes\thot@1\tcold@1\n"
       "converse\tno\n"},
      {{"sell", "buy"},
       "synonym\tno\nantonym\tno\n"
       "converse\tyes\tsell@1\tbuy@1\n"},
      {{"well", "unwell"}, "synonym\tno\nantonym\tno\nconverse\tno\n"},
      {{"automobile", "bank"}, "synonym\tno\nantonym\tno\nconverse\tno\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const RunResult r = from_scratch({"rel", c.words[0], c.words[1]});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_THAT(r.err, IsEmpty());
  }

  // An index left from an older version of the file is not read: rel
  // rebuilds it (CliMainTest.AStaleOrForeignIndexIsRebuiltNeverUsed has
  // the cases).
  dir_.Write("kb/test.kb", std::string(kTestKb) + "entry tram n = bus\n");
  const RunResult stale = from_scratch({"rel", "doctor", "physician"});
  EXPECT_EQ(stale.status, 0);
  EXPECT_THAT(stale.out, StartsWith("synonym\tyes\t"));
  EXPECT_THAT(stale.err, HasSubstr("the synset index was stale"));
  EXPECT_EQ(fs::file_size(index), 12u * (kTestKbEntries + 1));
}

TEST_F(CliTest, InfoCountsWhatIsLoaded) {
  const RunResult r = Ws({"info"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string index = kb_ + ".synset.idx";
  EXPECT_THAT(
      Lines(r.out),
      ElementsAre("knowledge base\t" + kb_, "concepts\t21", "roles\t6",
                  "entries\t16", "words\t15", "frames\t0", "synonym groups\t2",
                  "antonym pairs\t2", "converse pairs\t1",
                  "irregular forms\t0", "suffix rules\t0",
                  "word separator\t\" \"",
                  "synset index\t" + index + " (missing)"));
  EXPECT_THAT(r.err, IsEmpty());

  // A name the similarity library cannot ask for is worth a warning here
  // (the appended concept is on line 48).
  const std::string odd = dir_.Write(
      "odd.kb", std::string(kTestKb) + "concept \xF0\x9F\x99\x82 : thing\n");
  const RunResult warned = RunTavrinWs(RunSpec({"--kb", odd, "info"}));
  ASSERT_EQ(warned.status, 0) << warned.err;
  EXPECT_THAT(Lines(warned.out), ::testing::Contains("concepts\t22"));
  EXPECT_THAT(warned.err, StartsWith("tavrin-ws: " + odd + ":48:"));
  EXPECT_THAT(warned.err, HasSubstr("warning: concept '\xF0\x9F\x99\x82'"));
  EXPECT_EQ(Lines(warned.err).size(), 1u);
  // Scoring runs do not repeat it.
  const RunResult quiet =
      RunTavrinWs(RunSpec({"--kb", odd, "sim", "car", "bus"}));
  EXPECT_EQ(quiet.status, 0);
  EXPECT_THAT(quiet.err, IsEmpty());
}

TEST_F(CliTest, CompiledImageAnswersEveryCommandLikeTheText) {
  const std::string image = (dir_.path() / "test.tkb").string();
  const RunResult compiled = Ws({"compile", image});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_EQ(compiled.out, "wrote " + image + " (16 entries)\n");
  std::string pairs;
  for (const char* a : {"doctor", "car", "bank", "well", "zebra"}) {
    for (const char* b : {"physician", "bus", "unwell", "buy", "car"}) {
      pairs += std::string(a) + "\t" + b + "\n";
    }
  }
  const std::string pair_file = dir_.Write("pairs.tsv", pairs);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"sim", "--all", "bank", "car"},
        std::vector<std::string>{"pairs", pair_file, "-j", "3"},
        std::vector<std::string>{"neighbors", "doctor", "-k", "5"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const RunResult text = Ws(args);
    std::vector<std::string> on_image = args;
    on_image.insert(on_image.begin(), {"--kb", image});
    const RunResult from_image = RunTavrinWs(RunSpec(on_image));
    EXPECT_EQ(from_image.status, 0) << from_image.err;
    EXPECT_EQ(from_image.out, text.out);
    EXPECT_EQ(from_image.err, text.err);
  }
  // A damaged image is refused with the file's name, status 1.
  std::string bytes = ReadFile(image);
  bytes[bytes.size() / 2] ^= 0x40;
  const std::string damaged = dir_.Write("damaged.tkb", bytes);
  const RunResult refused =
      RunTavrinWs(RunSpec({"--kb", damaged, "sim", "car", "bus"}));
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, StartsWith("tavrin-ws: error: " + damaged +
                                      ": damaged knowledge-base image"));
  EXPECT_THAT(refused.out, IsEmpty());
}

TEST_F(CliTest, KnowledgeBaseFromTheEnvironmentUnlessTheOptionNamesOne) {
  RunSpec spec({"sim", "car", "automobile"});
  spec.env["TAVRIN_KB"] = kb_;
  RunResult r = RunTavrinWs(spec);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1.000000\tcar@1\tautomobile@1\n");

  spec.env["TAVRIN_KB"] = (dir_.path() / "absent.kb").string();
  spec.args = {"--kb", kb_, "sim", "car", "automobile"};
  r = RunTavrinWs(spec);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1.000000\tcar@1\tautomobile@1\n");
}

TEST_F(CliTest, HelpForTheProgramAndEachCommandNeedsNoKnowledgeBase) {
  const std::vector<std::vector<std::string>> lines = {
      {"--help"}, {"help"}, {"-h"}};
  for (const std::vector<std::string>& args : lines) {
    RunSpec spec(args);
    spec.env["TAVRIN_KB"] = "/nonexistent/kb";  // help never loads it
    const RunResult r = RunTavrinWs(spec);
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, StartsWith("usage: tavrin-ws COMMAND"));
    EXPECT_THAT(r.err, IsEmpty());
  }
  for (const char* command :
       {"sim", "pairs", "neighbors", "eval", "rel", "index", "info"}) {
    SCOPED_TRACE(command);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{command, "--help"},
          std::vector<std::string>{"help", command}}) {
      RunSpec spec(args);
      spec.env["TAVRIN_KB"] = "/nonexistent/kb";
      const RunResult r = RunTavrinWs(spec);
      EXPECT_EQ(r.status, 0);
      EXPECT_THAT(r.out,
                  StartsWith(std::string("usage: tavrin-ws ") + command + " "));
      EXPECT_THAT(r.err, IsEmpty());
    }
  }
}

}  // namespace
}  // namespace tavrin_test

namespace tavrin_test {
namespace {

class NeighborOptionsTest : public CliTestBase {};

// The neighbour list's choices, each against the same small knowledge
// base: synonyms kept or not, one line per word, a part of speech, a
// threshold, a candidate list.
TEST_F(NeighborOptionsTest, EachOptionShapesTheList) {
  dir_.Write("candidates.txt", "bus\n\nbank\nnosuch\n");
  // Lines of spaces, tabs and carriage returns are no words; a sense name
  // is that sense alone.
  dir_.Write("typed.txt", "bus\n \t\r\n\nbank@2\nbuy\n\r\n");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;
    const char* err;
  };
  const Case cases[] = {
      {{"neighbors", "doctor", "-k", "3"},
       {"1.000000\tphysician@1\tn\tdoctor@1", "1.000000\t医生@1\tn\tdoctor@1",
        "0.262500\tpatient@1\tn\tdoctor@1"},
       ""},
      {{"neighbors", "doctor", "-k", "2", "--no-synonyms"},
       {"0.262500\tpatient@1\tn\tdoctor@1", "0.150000\tbank@2\tn\tdoctor@1"},
       ""},
      // bank@2 places before bank@1, so bank@1 is left out.
      {{"neighbors", "car", "-k", "4", "--per-word", "--no-synonyms"},
       {"0.214286\tbus@1\tn\tcar@1", "0.214286\ttruck@1\tn\tcar@1",
        "0.122727\tbank@2\tn\tcar@1", "0.115385\tdoctor@1\tn\tcar@1"},
       ""},
      // A threshold alone lists everything above it; with -k, at most k.
      {{"neighbors", "car", "--min-score", "0.2"},
       {"1.000000\tautomobile@1\tn\tcar@1", "0.214286\tbus@1\tn\tcar@1",
        "0.214286\ttruck@1\tn\tcar@1"},
       ""},
      {{"neighbors", "car", "--min-score", "0.2", "-k", "2"},
       {"1.000000\tautomobile@1\tn\tcar@1", "0.214286\tbus@1\tn\tcar@1"},
       ""},
      // The threshold itself is in: a score of exactly 1 stays at 1.
      {{"neighbors", "car", "--min-score", "1"},
       {"1.000000\tautomobile@1\tn\tcar@1"},
       ""},
      // One place per synonym group: 医生 shares physician's.
      {{"neighbors", "doctor", "-k", "5", "--per-group"},
       {"1.000000\tphysician@1\tn\tdoctor@1",
        "0.262500\tpatient@1\tn\tdoctor@1", "0.150000\tbank@2\tn\tdoctor@1",
        "0.136364\tbank@1\tn\tdoctor@1", "0.115385\tcar@1\tn\tdoctor@1"},
       ""},
      // Candidates of one language, whichever the word's is.
      {{"neighbors", "doctor", "-k", "3", "--lang", "zh"},
       {"1.000000\t医生@1\tn\tdoctor@1"},
       ""},
      {{"neighbors", "医生", "-k", "3", "--lang", "en"},
       {"1.000000\tdoctor@1\tn\t医生@1", "1.000000\tphysician@1\tn\t医生@1",
        "0.262500\tpatient@1\tn\t医生@1"},
       ""},
      {{"neighbors", "buy", "--pos", "v", "-k", "5"},
       {"0.214286\tsell@1\tv\tbuy@1"},
       ""},
      {{"neighbors", "car", "--candidates", "candidates.txt"},
       {"0.214286\tbus@1\tn\tcar@1", "0.122727\tbank@2\tn\tcar@1",
        "0.115385\tbank@1\tn\tcar@1"},
       "tavrin-ws: warning: 1 of 3 candidate words are unknown and left "
       "out\n"},
      {{"neighbors", "car", "--candidates", "typed.txt"},
       {"0.214286\tbus@1\tn\tcar@1", "0.122727\tbank@2\tn\tcar@1",
        "0.002924\tbuy@1\tv\tcar@1"},
       ""},
      // Under --pos, a candidate without a sense of it is unknown; the word
      // itself is never its own neighbour.
      {{"neighbors", "buy", "--candidates", "typed.txt", "--pos", "v"},
       {},
       "tavrin-ws: warning: 2 of 3 candidate words are unknown and left "
       "out\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
      if (a == "candidates.txt" || a == "typed.txt") {
        a = (dir_.path() / a).string();
      }
    }
    const RunResult r = Ws(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out), c.lines);
    EXPECT_EQ(r.err, c.err);
  }
  const RunResult from_stdin =
      Ws({"neighbors", "car", "--candidates", "-"}, "truck\n");
  EXPECT_EQ(from_stdin.out, "0.214286\ttruck@1\tn\tcar@1\n");
  // Ten without -k, of more to be had.
  const std::vector<std::string> eleven =
      Lines(Ws({"neighbors", "car", "-k", "11"}).out);
  ASSERT_EQ(eleven.size(), 11u);
  EXPECT_EQ(Lines(Ws({"neighbors", "car"}).out),
            std::vector<std::string>(eleven.begin(), eleven.begin() + 10));
  EXPECT_EQ(Ws({"neighbors", "car", "--min-score", "x"}).status, 2);
  EXPECT_EQ(Ws({"neighbors", "car", "--pos", "q"}).status, 2);
  // The word itself must have a sense of the part of speech.
  EXPECT_EQ(Ws({"neighbors", "hot", "--pos", "v"}).err,
            "tavrin-ws: error: 'hot': no sense of part of speech v, expected "
            "one of adj\n");
}

}  // namespace
}  // namespace tavrin_test

#include <cerrno>
#include <sstream>
#include <streambuf>

#include "run_cli.h"

namespace tavrin_test {
namespace {

// Standard output whose reader goes away after `limit` bytes: writes then
// fail with EPIPE, as on a pipe whose reader closed it with SIGPIPE ignored.
class ClosingPipe : public std::streambuf {
 public:
  ClosingPipe(std::size_t limit, int error) : limit_(limit), error_(error) {}
  std::string taken;

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (taken.size() >= limit_) {
      errno = error_;
      return traits_type::eof();
    }
    taken += static_cast<char>(c);
    return c;
  }

 private:
  std::size_t limit_;
  int error_;
};

// A reader that has seen enough ends the run at once and quietly, for
// pairs and for eval --out -: status 0, nothing on standard error, and the
// rest of a long input left unread.
TEST_F(CliTest, AClosedPipeEndsAStreamQuietly) {
  std::string input;
  for (int i = 0; i < 1000000; ++i) input += "car\tbus\t1\n";
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"pairs", "-"},
        std::vector<std::string>{"eval", "-", "--out", "-"}}) {
    SCOPED_TRACE(::testing::PrintToString(command));
    std::vector<std::string> args = {"--kb", kb_};
    args.insert(args.end(), command.begin(), command.end());
    std::istringstream in(input);
    ClosingPipe pipe(100, EPIPE);
    std::ostream out(&pipe);
    std::ostringstream err;
    const int status =
        tavrin::tools::ws::RunCli(args, {}, in, out, err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(pipe.taken.size(), 100u);
    // Stopped within a window of lines, not at the end of the input.
    EXPECT_LT(static_cast<std::size_t>(in.tellg()), input.size() / 10);
  }
  // Any other failed write is a failure.
  std::istringstream in(input);
  ClosingPipe full(100, ENOSPC);
  std::ostream out(&full);
  std::ostringstream err;
  EXPECT_EQ(tavrin::tools::ws::RunCli({"--kb", kb_, "pairs"}, {}, in, out, err),
            1);
  EXPECT_EQ(err.str(), "tavrin-ws: error: cannot write standard output\n");
}

}  // namespace
}  // namespace tavrin_test

namespace tavrin_test {
namespace {

TEST_F(CliTest, VersionIsPrintedWithoutLoadingAnything) {
  RunSpec spec({"--kb", "/nonexistent.kb", "sim", "--version"});
  const RunResult r = RunTavrinWs(spec);
  EXPECT_EQ(r.status, 0);
  // std::regex: GoogleTest's own regular expressions on Windows know no '+'.
  EXPECT_TRUE(std::regex_match(
      r.out, std::regex("tavrin-ws [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << r.out;
  EXPECT_THAT(r.err, IsEmpty());
}

}  // namespace
}  // namespace tavrin_test

namespace tavrin_test {
namespace {

class ProgressTest : public CliTestBase {
 protected:
  RunResult OnTerminal(std::vector<std::string> args, std::string input = "") {
    args.insert(args.begin(), {"--kb", kb_});
    RunSpec spec(args, std::move(input));
    spec.err_on_terminal = true;
    return RunTavrinWs(spec);
  }
};

// On a terminal, a neighbour search counts the entries it has scored, and
// its line is ended once the search is done, also when the word's own
// senses, a repeated candidate or a filter left fewer to score than the
// dictionary or the list holds (else the output would go on after the
// count, on the same line). A stream rewrites its count every 10,000 pairs
// and once more at the end. The output is the same as off a terminal.
TEST_F(ProgressTest, CountsAreRewrittenInPlaceAndEndedByALineEnd) {
  const struct {
    std::vector<std::string> args;
    const char* input;
    const char* last;
  } searches[] = {
      {{"neighbors", "car", "-j", "1"}, "", "\rtavrin-ws: scored 15/15 "
                                            "entries\n"},
      {{"neighbors", "buy", "--pos", "v"}, "",
       "\rtavrin-ws: scored 1/1 entries\n"},
      {{"neighbors", "car", "--candidates", "-"}, "bus\ntruck\n",
       "\rtavrin-ws: scored 2/2 entries\n"},
      {{"neighbors", "car", "--candidates", "-"}, "bus\ncar\nbus\n",
       "\rtavrin-ws: scored 1/1 entries\n"},
  };
  for (const auto& c : searches) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const RunResult search = OnTerminal(c.args, c.input);
    EXPECT_EQ(search.status, 0);
    EXPECT_EQ(search.out, Ws(c.args, c.input).out);
    EXPECT_THAT(search.err, StartsWith("\rtavrin-ws: scored "));
    EXPECT_THAT(search.err, ::testing::EndsWith(c.last));
    EXPECT_EQ(std::count(search.err.begin(), search.err.end(), '\n'), 1);
  }

  std::string lines;
  for (int i = 0; i < 20001; ++i) lines += "car\tbus\n";
  const RunResult stream = OnTerminal({"pairs", "-"}, lines);
  EXPECT_EQ(stream.status, 0);
  EXPECT_EQ(stream.err,
            "\rtavrin-ws: scored 10000 pairs\rtavrin-ws: scored 20000 pairs"
            "\rtavrin-ws: scored 20001 pairs\n");
  EXPECT_EQ(Ws({"pairs", "-"}, lines).out, stream.out);
}

}  // namespace
}  // namespace tavrin_test

namespace tavrin_test {
namespace {

// The whole explanation, line by line, for each way two definitions can
// meet: the same main concept (damped as a role pair, or a negation pair
// with the bonus), main concepts with a common hypernym some steps up, and
// none at all (steps counted as 255); the ranked rule's factor last.
TEST_F(CliTest, SimExplainGivesEveryTermAndHowItWasWorkedOut) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"sim", "doctor", "patient", "--explain"},
       "0.262500\tdoctor@1\tpatient@1\n"
       "first\tdoctor@1\tn\trank 1\thuman (agent: cure)\n"
       "second\tpatient@1\tn\trank 1\thuman (patient: cure)\n"
       "main concepts\thuman\thuman\tthe same\n"
       "bonus\t0.000000\tneither definition matches the other\n"
       "class\t0.500000\tthe same main concept: the whole w_class\n"
       "frame\t0.125000\tthe same main concept: the whole w_frame\n"
       "definition\t0.125000\t1 agreeing nodes of 4: 1 * 0.25 * 2 / 4\n"
       "damping\t* 0.35\trole pair: one thing under a doer and a done-to "
       "role of one event\n"
       "total\t0.262500\n"},
      {{"sim", "well", "unwell", "--explain"},
       "0.275000\twell@1\tunwell@1\n"
       "first\twell@1\tadj\trank 1\thealthy\n"
       "second\tunwell@1\tadj\trank 1\thealthy (adjunct: neg|否)\n"
       "main concepts\thealthy\thealthy\tthe same\n"
       "bonus\t0.125000\twell@1 matches unwell@1\n"
       "class\t0.500000\tthe same main concept: the whole w_class\n"
       "frame\t0.125000\tthe same main concept: the whole w_frame\n"
       "definition\t0.166667\t1 agreeing nodes of 3: 1 * 0.25 * 2 / 3\n"
       "damping\t* 0.3\tnegation pair: one definition is the other plus a "
       "negation\n"
       "total\t0.275000\n"},
      {{"sim", "bank", "car", "--explain", "--senses", "ranked"},
       "0.122727\tbank@2\tcar@1\n"
       "first\tbank@2\tn\trank 2\tinstitution\n"
       "second\tcar@1\tn\trank 1\tcar\n"
       "main concepts\tinstitution\tcar\tdifferent\n"
       "bonus\t0.000000\tneither definition matches the other\n"
       "class concepts\tinstitution\tcar\n"
       "common hypernym\tthing\t4 steps\n"
       "class\t0.136364\talpha * w_class / (steps + alpha) = 1.5 * 0.5 / "
       "(4 + 1.5)\n"
       "frame\t0.000000\tnot both main concepts have a frame\n"
       "definition\t0.000000\t0 agreeing nodes of the whole definitions, over "
       "both definitions' 2 nodes: 0 * 0.25 * 2 / 2\n"
       "damping\tnone\n"
       "sense ranks\t* 0.900000\tthe sense rule lowers the pair by its ranks "
       "(2 and 1)\n"
       "total\t0.122727\n"},
      {{"sim", "doctor", "buy", "--explain"},
       "0.002924\tdoctor@1\tbuy@1\n"
       "first\tdoctor@1\tn\trank 1\thuman (agent: cure)\n"
       "second\tbuy@1\tv\trank 1\tbuy\n"
       "main concepts\thuman\tbuy\tdifferent\n"
       "bonus\t0.000000\tneither definition matches the other\n"
       "class concepts\thuman\tbuy\n"
       "common hypernym\t(none)\tsteps counted as 255\n"
       "class\t0.002924\talpha * w_class / (steps + alpha) = 1.5 * 0.5 / "
       "(255 + 1.5)\n"
       "frame\t0.000000\tnot both main concepts have a frame\n"
       "definition\t0.000000\t0 agreeing nodes of the whole definitions, over "
       "both definitions' 3 nodes: 0 * 0.25 * 2 / 3\n"
       "damping\tnone\n"
       "total\t0.002924\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const RunResult r = Ws(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }

  // A definition that hangs an event or a material on its root is compared
  // by that sub-definition, whichever side it is on, or both.
  const std::string events =
      dir_.Write("events.kb", std::string(kTestKb) +
                                  "entry shopper n = human (CoEvent: buy)\n"
                                  "entry woodwork n = artifact (MaterialOf: "
                                  "car)\n"
                                  "entry conveyance n = vehicle\n");
  const struct {
    std::vector<std::string> words;
    const char* definition;
  } sides[] = {
      {{"shopper", "buy"},
       "definition\t0.166667\t1 agreeing nodes of the event sub-definition "
       "of shopper@1 and the whole other, over both definitions' 3 nodes: "
       "1 * 0.25 * 2 / 3\n"},
      {{"buy", "shopper"},
       "definition\t0.166667\t1 agreeing nodes of the event sub-definition "
       "of shopper@1 and the whole other, over both definitions' 3 nodes: "
       "1 * 0.25 * 2 / 3\n"},
      {{"shopper", "woodwork"},
       "definition\t0.000000\t0 agreeing nodes of the event sub-definitions "
       "of both, over both definitions' 4 nodes: 0 * 0.25 * 2 / 4\n"},
      // One step up is a step, two are steps.
      {{"conveyance", "car"},
       "common hypernym\tvehicle\t1 step\nclass\t0.300000\talpha * w_class "
       "/ (steps + alpha) = 1.5 * 0.5 / (1 + 1.5)\n"},
      {{"hot", "cold"}, "common hypernym\tattribute\t2 steps\n"},
  };
  for (const auto& c : sides) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    const RunResult r = RunTavrinWs(RunSpec(
        {"--kb", events, "sim", c.words[0], c.words[1], "--explain"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr(c.definition));
  }
}

}  // namespace
}  // namespace tavrin_test
