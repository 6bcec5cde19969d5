// Every command on the bundled knowledge base, found without --kb or
// TAVRIN_KB: what its output looks like.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace tavrin_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

class BundledKbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(TAVRIN_BUNDLED_KB)) {
      GTEST_SKIP() << "no bundled knowledge base at " << TAVRIN_BUNDLED_KB;
    }
  }
};

// Each line of `text` matches the regex (ECMAScript; \t is a tab).
void ExpectEveryLine(const std::string& text, const std::string& pattern,
                     std::size_t count) {
  const std::vector<std::string> lines = Lines(text);
  EXPECT_THAT(lines, SizeIs(count)) << text;
  const std::regex re(pattern);
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::regex_match(line, re)) << line << " !~ " << pattern;
  }
}

constexpr char kScore[] = R"(-?\d+\.\d{6})";

TEST_F(BundledKbTest, InfoNamesTheBundledFileAndCountsIt) {
  const RunResult r = RunTavrinWs({"info"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_THAT(lines, SizeIs(13));
  EXPECT_EQ(fs::path(lines[0].substr(lines[0].find('\t') + 1)),
            fs::path(TAVRIN_BUNDLED_KB));
  for (std::size_t i = 1; i < 11; ++i) {
    EXPECT_TRUE(std::regex_match(lines[i], std::regex("[a-z ]+\t[0-9]+")))
        << lines[i];
  }
  EXPECT_EQ(lines[11], "word separator\t\" \"");
  EXPECT_THAT(lines[12], StartsWith("synset index\t"));
}

TEST_F(BundledKbTest, SimAndPairs) {
  RunResult r = RunTavrinWs({"sim", "car", "automobile"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1.000000\tcar@1\tautomobile@1\n");
  EXPECT_THAT(r.err, IsEmpty());

  r = RunTavrinWs({"sim", "--all", "bank", "river"});
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectEveryLine(r.out, std::string(kScore) + "\tbank@[12]\triver@1", 2);

  r = RunTavrinWs(RunSpec({"pairs", "-j", "3"},
                          "dog\tcat\nhot\tcold\nbuy\tsell\n狗\t犬\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectEveryLine(r.out, std::string(R"(\S+\t\S+\t)") + kScore, 4);
  EXPECT_EQ(Lines(r.out).back(), "狗\t犬\t1.000000");
}

TEST_F(BundledKbTest, NeighborsPutsSynonymsLevelWithTheWord) {
  RunResult r = RunTavrinWs({"neighbors", "dog", "-k", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectEveryLine(r.out, std::string(kScore) + R"(\t\S+@\d+\t\S+\tdog@1)", 5);
  std::vector<std::string> lines = Lines(r.out);
  // 狗 and 犬 share dog's definition; dog itself is left out. A puppy,
  // a young dog, comes next.
  EXPECT_THAT(
      std::vector<std::string>(lines.begin(), lines.begin() + 3),
      ElementsAre("1.000000\t狗@1\tn\tdog@1", "1.000000\t犬@1\tn\tdog@1",
                  "0.916667\tpuppy@1\tn\tdog@1"));

  r = RunTavrinWs({"neighbors", "dog", "-k", "3", "--with-self"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(Lines(r.out), ElementsAre("1.000000\tdog@1\tn\tdog@1",
                                        "1.000000\t狗@1\tn\tdog@1",
                                        "1.000000\t犬@1\tn\tdog@1"));
}

// bank is a shore (sense 1) and an organization (sense 2). company is an
// organization too: against sense 2 the two are siblings (0.75 / (2 + 1.5))
// and share the organization frame (0.125), 0.339286; against the shore
// they lie seven steps apart with nothing shared, 0.75 / (7 + 1.5) =
// 0.088235.
TEST_F(BundledKbTest, SenseRulesPickTheirPair) {
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"sim", "bank", "company"}, "0.339286\tbank@2\tcompany@1\n"},
      {{"sim", "bank", "company", "--senses", "max"},
       "0.339286\tbank@2\tcompany@1\n"},
      {{"sim", "bank", "company", "--senses", "first"},
       "0.088235\tbank@1\tcompany@1\n"},
      // One rank step below the first: 0.339286 * 0.9, still above
      // 0.088235.
      {{"sim", "bank", "company", "--senses", "ranked"},
       "0.305357\tbank@2\tcompany@1\n"},
      // mouse is a rat, then a computer's tool: three steps from computer
      // with the artifact frame shared, 0.75 / 4.5 + 0.125 = 0.291667,
      // lowered to 0.2625.
      {{"sim", "mouse", "computer", "--senses", "ranked"},
       "0.262500\tmouse@2\tcomputer@1\n"},
      // light is a lamp (noun) and lightweight (adjective): each is the
      // first of its part of speech, so nothing is lowered and the
      // adjective counts as a first sense.
      {{"sim", "light", "heavy", "--senses", "ranked"},
       "0.214286\tlight@2\theavy@1\n"},
      {{"sim", "light", "heavy", "--senses", "first"},
       "0.214286\tlight@2\theavy@1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const RunResult r = RunTavrinWs(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }

  // pairs and eval take the rule too; max stays their default.
  const std::string pairs = "bank\tcompany\nmouse\tcomputer\n";
  const struct {
    std::vector<std::string> args;
    const char* out;
  } pair_cases[] = {
      {{"pairs"}, "bank\tcompany\t0.339286\nmouse\tcomputer\t0.291667\n"},
      {{"pairs", "--senses", "first"},
       "bank\tcompany\t0.088235\nmouse\tcomputer\t0.078947\n"},
      {{"pairs", "--senses", "ranked"},
       "bank\tcompany\t0.305357\nmouse\tcomputer\t0.262500\n"},
  };
  for (const auto& c : pair_cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const RunResult r = RunTavrinWs(RunSpec(c.args, pairs));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST_F(BundledKbTest, NeighborsOfAWordOfTwoSensesUnderEachRule) {
  // The head of bank's list: 河岸 shares the shore sense, 银行 the
  // organization; beach is a shore by the sea, company and school other
  // organizations.
  const struct {
    const char* rule;
    std::vector<std::string> head;
  } cases[] = {
      // Every sense at full weight: both synonyms at 1, the first sense's
      // ahead.
      {"max",
       {"1.000000\t河岸@1\tn\tbank@1", "1.000000\t银行@1\tn\tbank@2",
        "0.750000\tbeach@1\tn\tbank@1", "0.750000\t海滩@1\tn\tbank@1",
        "0.339286\tcompany@1\tn\tbank@2"}},
      // Only the shore: the organizations fall out of the head.
      {"first",
       {"1.000000\t河岸@1\tn\tbank@1", "0.750000\tbeach@1\tn\tbank@1",
        "0.750000\t海滩@1\tn\tbank@1", "0.214286\tmountain@1\tn\tbank@1",
        "0.214286\t山@1\tn\tbank@1"}},
      // The default: the organization sense one step down.
      {"ranked",
       {"1.000000\t河岸@1\tn\tbank@1", "0.900000\t银行@1\tn\tbank@2",
        "0.750000\tbeach@1\tn\tbank@1", "0.750000\t海滩@1\tn\tbank@1",
        "0.305357\tcompany@1\tn\tbank@2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    const RunResult r =
        RunTavrinWs({"neighbors", "bank", "-k", "5", "--senses", c.rule});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out), c.head);
  }
  RunResult r = RunTavrinWs({"neighbors", "bank", "-k", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), cases[2].head);

  // Under "first" the whole list holds first senses only, a part of speech
  // each: light@2 (the adjective) and drink@2 (the verb) stay, the second
  // nouns, verbs and adjectives go. 669 entries less bank's two and the
  // twelve second senses of one part of speech.
  r = RunTavrinWs({"neighbors", "bank", "-k", "1000", "--senses", "first"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> all = Lines(r.out);
  EXPECT_THAT(all, SizeIs(655));
  const std::string text = "\n" + r.out;
  EXPECT_NE(text.find("\tlight@2\tadj\tbank@1\n"), std::string::npos);
  EXPECT_NE(text.find("\tdrink@2\tv\tbank@1\n"), std::string::npos);
  for (const char* gone :
       {"\tmouse@2\t", "\tletter@2\t", "\trent@2\t", "\told@2\t"}) {
    EXPECT_EQ(text.find(gone), std::string::npos) << gone;
  }
  for (const std::string& line : all) {
    EXPECT_EQ(line.substr(line.rfind('\t') + 1), "bank@1") << line;
  }
}

TEST_F(BundledKbTest, Eval) {
  ScratchDir dir;
  const std::string dataset =
      dir.Write("rated.tsv",
                "word1\tword2\tscore\ncar\tautomobile\t9\ndog\tcat\t6\n"
                "hot\tcold\t2\ndog\tzzzz\t1\n");
  const RunResult r = RunTavrinWs({"eval", dataset});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_THAT(lines, SizeIs(5));
  EXPECT_EQ(lines[0], "pairs\t4");
  EXPECT_EQ(lines[1], "covered\t3");
  EXPECT_EQ(lines[2], "coverage\t0.750000");
  // std::regex, not MatchesRegex: GoogleTest's own regex on Windows has no
  // character classes.
  const std::regex statistic("(spearman|pearson)\t(-?[01]\\.[0-9]{6}|n/a)");
  EXPECT_TRUE(std::regex_match(lines[3], statistic)) << lines[3];
  EXPECT_TRUE(std::regex_match(lines[4], statistic)) << lines[4];
}

TEST_F(BundledKbTest, IndexAndRelOnACopy) {
  // A copy, so that the test writes nothing into the source tree.
  ScratchDir dir;
  const fs::path kb = dir.path() / "sample.kb";
  fs::copy_file(TAVRIN_BUNDLED_KB, kb);
  RunResult r = RunTavrinWs({"--kb", kb.string(), "index"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out).at(0).rfind(
                "wrote " + kb.string() + ".synset.idx", 0),
            0u);
  struct Case {
    const char* a;
    const char* b;
    const char* out;
  } cases[] = {
      {"dog", "狗", "synonym\tyes\tdog@1\t狗@1\nantonym\tno\nconverse\tno\n"},
      {"hot", "cold",
       "synonym\tno\nantonym\tyes\thot@1\tcold@1\n"
       "converse\tno\n"},
      {"buy", "sell",
       "synonym\tno\nantonym\tno\n"
       "converse\tyes\tbuy@1\tsell@1\n"},
      {"dog", "hot", "synonym\tno\nantonym\tno\nconverse\tno\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    r = RunTavrinWs({"--kb", kb.string(), "rel", c.a, c.b});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

}  // namespace
}  // namespace tavrin_test

namespace tavrin_test {
namespace {

// The explanation ends in the score it explains, and names the test that
// damped it; the ranked rule's factor shows as a line of its own.
TEST_F(BundledKbTest, SimExplainEndsInTheScoreAndSaysWhy) {
  struct Case {
    std::vector<std::string> args;
    const char* must_show;
  };
  const Case cases[] = {
      {{"sim", "--explain", "doctor", "patient"}, "damping\t* 0.35\trole pair"},
      {{"sim", "--explain", "healthy", "unhealthy"},
       "damping\t* 0.3\tnegation pair"},
      {{"sim", "--explain", "cat", "dog"}, "common hypernym\t"},
      {{"sim", "--explain", "fork", "spoon"}, "damping\tnone"},
      {{"sim", "--explain", "--senses", "ranked", "summer", "spring"},
       "sense ranks\t* 0.900000"},
      // A sense named with @N is the first of the senses in play.
      {{"sim", "--explain", "--senses", "ranked", "spring@2", "summer"},
       "first\tspring@2\tn\trank 1\t"},
      {{"sim", "--explain", "cars", "bus", "--w-def", "0.5"}, "definition\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[2] + " " + c.args[3]);
    const RunResult r = RunTavrinWs(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GT(lines.size(), 3u);
    const std::string score = lines[0].substr(0, lines[0].find('\t'));
    EXPECT_EQ(lines.back(), "total\t" + score);
    EXPECT_NE(r.out.find(c.must_show), std::string::npos) << r.out;
  }
  // With --all every sense pair is explained, blocks apart.
  const RunResult all = RunTavrinWs({"sim", "--all", "--explain", "spring", "summer"});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n') -
                static_cast<long>(Lines(all.out).size()),
            0);
  EXPECT_NE(all.out.find("\n\n0."), std::string::npos) << all.out;
}

}  // namespace
}  // namespace tavrin_test

namespace tavrin_test {
namespace {

// A dataset's part-of-speech column reads both words of each pair in that
// part of speech, as WORD#P would, unless --pos names one for the run; a
// pair whose words lack it is left out. pairs takes --pos too, and eval
// standard input for "-".
TEST_F(BundledKbTest, PartsOfSpeechFromTheColumnOrTheRun) {
  ScratchDir dir;
  const std::string dataset = dir.Write(
      "rated.tsv", "word1\tword2\tscore\tPOS\nlight\theavy\t9\tA\n"
                   "light\tlamp\t9\tN\ncook\teat\t8\tV\ncook\tchef\t8\t\n"
                   "light\tlamp\t9\tV\n");
  const std::string out = (dir.path() / "out.tsv").string();
  RunResult r = RunTavrinWs({"eval", dataset, "--out", out});
  ASSERT_EQ(r.status, 0) << r.err;
  auto sim = [](const char* a, const char* b) {
    const RunResult s = RunTavrinWs({"sim", a, b});
    EXPECT_EQ(s.status, 0) << a << " " << b << ": " << s.err;
    return s.out.substr(0, s.out.find('\t'));
  };
  EXPECT_EQ(ReadFile(out),
            "word1\tword2\trating\tscore\n"
            "light\theavy\t9\t" + sim("light#a", "heavy#a") + "\n"
            "light\tlamp\t9\t" + sim("light#n", "lamp#n") + "\n"
            "cook\teat\t8\t" + sim("cook#v", "eat#v") + "\n"
            "cook\tchef\t8\t" + sim("cook", "chef") + "\n"
            "light\tlamp\t9\t\n");
  EXPECT_NE(sim("light#a", "lamp"), sim("light#n", "lamp"));
  EXPECT_NE(sim("cook#v", "chef"), sim("cook", "chef"));

  // The run's --pos wins over the column.
  r = RunTavrinWs({"eval", dataset, "--out", out, "--pos", "n"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(ReadFile(out)).at(1), "light\theavy\t9\t");
  EXPECT_EQ(Lines(ReadFile(out)).at(5),
            "light\tlamp\t9\t" + sim("light#n", "lamp#n"));
  // From standard input, with the same figures.
  RunSpec piped({"eval", "-"}, ReadFile(dataset));
  const RunResult from_stdin = RunTavrinWs(piped);
  EXPECT_EQ(from_stdin.out, RunTavrinWs({"eval", dataset}).out);

  RunSpec pairs({"pairs", "--pos", "a"}, "word1\tword2\nlight\theavy\n");
  r = RunTavrinWs(pairs);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "word1\tword2\tscore\nlight\theavy\t" +
                       sim("light#a", "heavy#a") + "\n");
}

}  // namespace
}  // namespace tavrin_test

namespace tavrin_test {
namespace {

// A search of the whole sample, which scores the candidates of the highest
// bounds first and then the rest: the count on a terminal runs on across
// both steps to every entry but the word's own, and the line ends there.
TEST_F(BundledKbTest, ProgressOfASearchCountsEveryEntryScored) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"neighbors", "dog", "-k", "3", "-j", "1"},
        std::vector<std::string>{"neighbors", "dog", "-k", "3", "-j", "2"},
        std::vector<std::string>{"neighbors", "dog", "--per-word"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    RunSpec spec(args);
    spec.err_on_terminal = true;
    const RunResult r = RunTavrinWs(spec);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, RunTavrinWs(args).out);
    EXPECT_THAT(r.err, StartsWith("\rtavrin-ws: scored "));
    EXPECT_THAT(r.err, ::testing::EndsWith("\rtavrin-ws: scored 668/668 "
                                           "entries\n"));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  }
}

}  // namespace
}  // namespace tavrin_test
