// The senses command, sense names typed as words, and --gloss, on the
// command-line tests' knowledge base with sense lines added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"
#include "test_kb.h"

namespace tavrin_test {
namespace {

// bank@1 and bank@2 named as WordNet names them; car and automobile share a
// sense; hot/cold antonyms both ways; doctor has no sense line.
const std::string kSensesKb = std::string(kTestKb) +
                              "sense bank@1 bank.n.01 \"sloping land beside "
                              "water\" \"the canoe on the bank\"\n"
                              "sense bank@2 depository.n.01 \"a place for "
                              "money\"\n"
                              "sense car car.n.01 \"a motor vehicle\"\n"
                              "sense bus bus.n.01 \"a vehicle for many\"\n"
                              "sense hot hot.a.01 \"high in temperature\"\n"
                              "sense cold cold.a.01 \"low in temperature\"\n"
                              "link hypernym bus.n.01 car.n.01\n"
                              "link antonym hot.a.01 cold.a.01\n"
                              "sense truck truck.n.01 \"a vehicle for loads\"\n"
                              "glosswords truck.n.01 bus\n";

class CliSensesTest : public ::testing::Test {
 protected:
  void SetUp() override { kb_ = dir_.Write("kb/senses.kb", kSensesKb); }
  RunResult Ws(std::vector<std::string> args) {
    args.insert(args.begin(), {"--kb", kb_});
    return RunTavrinWs(RunSpec(args));
  }
  ScratchDir dir_;
  std::string kb_;
};

TEST_F(CliSensesTest, SensesListEachSenseWithWhatTiesItToOthers) {
  const RunResult bank = Ws({"senses", "bank"});
  ASSERT_EQ(bank.status, 0) << bank.err;
  EXPECT_EQ(bank.out,
            "bank@1\tbank.n.01\tn\tsloping land beside water\n"
            "\texample\tthe canoe on the bank\n"
            "bank@2\tdepository.n.01\tn\ta place for money\n");
  const struct {
    const char* word;
    const char* out;
  } cases[] = {
      {"automobile",
       "automobile@1\tcar.n.01\tn\ta motor vehicle\n\tsynonyms\tcar@1\n"},
      {"bus", "bus@1\tbus.n.01\tn\ta vehicle for many\n"
              "\thypernyms\tcar.n.01\n"},
      // An antonym is one from either side.
      {"cold", "cold@1\tcold.a.01\tadj\tlow in temperature\n"
               "\tantonyms\thot.a.01\n"},
      // No sense line: the definition, the synonym group, the main concept.
      {"doctor", "doctor@1\t-\tn\thuman (agent: cure)\n"
                 "\tsynonyms\tphysician@1, 医生@1\n\thypernyms\thuman\n"},
      // A sense's name is a word.
      {"depository.n.01",
       "bank@2\tdepository.n.01\tn\ta place for money\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const RunResult r = Ws({"senses", c.word});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  const RunResult unknown = Ws({"senses", "bank.n.03"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("unknown word 'bank.n.03'"), std::string::npos)
      << unknown.err;
  EXPECT_EQ(Ws({"senses"}).status, 2);
  // info counts them; a knowledge base without them keeps its lines.
  const RunResult info = Ws({"info"});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("\nsenses\t7\nsense links\t2\n"), std::string::npos)
      << info.out;
}

TEST_F(CliSensesTest, SenseNamesAreWordsAndGlossesShowOnRequest) {
  // A name stands for its whole synonym group.
  const RunResult same = Ws({"sim", "car.n.01", "automobile"});
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, "1.000000\tcar@1\tautomobile@1\n");
  // One sense of two: the name picks it.
  const RunResult one = Ws({"sim", "--all", "bank.n.01", "bus"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out.find("bank@2"), std::string::npos) << one.out;

  const RunResult glossed = Ws({"sim", "--gloss", "bus", "doctor"});
  ASSERT_EQ(glossed.status, 0) << glossed.err;
  const std::vector<std::string> lines = Lines(glossed.out);
  ASSERT_EQ(lines.size(), 3u) << glossed.out;
  EXPECT_EQ(lines[1], "gloss\tbus@1\ta vehicle for many");
  EXPECT_EQ(lines[2], "gloss\tdoctor@1\thuman (agent: cure)");

  const RunResult neighbours = Ws({"neighbors", "--gloss", "-k", "2", "car"});
  ASSERT_EQ(neighbours.status, 0) << neighbours.err;
  for (const std::string& line : Lines(neighbours.out)) {
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
  }
  EXPECT_NE(neighbours.out.find("automobile@1\tn\tcar@1\ta motor vehicle\n"),
            std::string::npos)
      << neighbours.out;
  // Without --gloss the lines are as they were.
  EXPECT_EQ(Ws({"neighbors", "-k", "2", "car"}).out.find("motor"),
            std::string::npos);
}

TEST_F(CliSensesTest, TheMeasureOptionKeepsSimilarityAndExplainsARaise) {
  const std::string pairs =
      "truck\tbus\nbank\tcar\ndoctor\tpatient\nhot\tcold\nbus\ttruck\n";
  const std::string path = dir_.Write("pairs.tsv", pairs);
  const RunResult plain = Ws({"pairs", path});
  const RunResult similarity = Ws({"pairs", "--measure", "similarity", path});
  const RunResult related = Ws({"pairs", "--measure", "relatedness", path});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(similarity.out, plain.out);
  ASSERT_EQ(related.status, 0) << related.err;
  const std::vector<std::string> a = Lines(plain.out), b = Lines(related.out);
  ASSERT_EQ(a.size(), 5u);
  ASSERT_EQ(b.size(), 5u);
  // truck's gloss names bus, both ways round, and hot and cold are
  // antonyms; the other two have no tie.
  for (std::size_t i : {0, 3, 4}) EXPECT_NE(a[i], b[i]) << i;
  for (std::size_t i : {1, 2}) EXPECT_EQ(a[i], b[i]) << i;

  const RunResult explained =
      Ws({"sim", "--explain", "--measure", "relatedness", "truck", "bus"});
  ASSERT_EQ(explained.status, 0) << explained.err;
  EXPECT_NE(explained.out.find("\nmention\t0.700000\tone gloss names 'bus'\n"),
            std::string::npos)
      << explained.out;
  const std::vector<std::string> lines = Lines(explained.out);
  EXPECT_EQ(lines.front().substr(0, lines.front().find('\t')),
            lines.back().substr(lines.back().find('\t') + 1,
                                lines.back().rfind('\t') -
                                    lines.back().find('\t') - 1));

  const RunResult bad = Ws({"sim", "--measure", "closeness", "a", "b"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("invalid value 'closeness' for --measure: expected "
                         "similarity or relatedness"),
            std::string::npos)
      << bad.err;
  EXPECT_EQ(Ws({"senses", "--measure", "relatedness", "bus"}).status, 2);
}

}  // namespace
}  // namespace tavrin_test
