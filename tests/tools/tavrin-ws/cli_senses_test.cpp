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

// Fixture for runs of the program against one knowledge base. GoogleTest builds a fresh object for
// each test, so a file such as pairs.tsv written by one test goes through that test's own dir_,
// not through one shared with the others.
class CliSensesTest : public ::testing::Test {
 protected:
  // Runs before each test body; Ws relies on kb_ being set here, since it passes it as the value
  // of --kb.
  void SetUp() override { kb_ = dir_.Write("kb/senses.kb", kSensesKb); }
  // Takes args by value because it puts the two --kb words in front of the caller's list:
  // {"senses", "bank"} runs as --kb, the path, senses, bank. The command therefore follows an
  // option in these runs.
  RunResult Ws(std::vector<std::string> args) {
    args.insert(args.begin(), {"--kb", kb_});
    return RunTavrinWs(RunSpec(args));
  }
  ScratchDir dir_;
  std::string kb_;
};

// Compares whole outputs, so field order, tabs and final newlines are all part of the contract. A
// sense line holds four fields: word@number, sense name or "-", part of speech and gloss. Lines
// that begin with a tab add details to the sense above them.
TEST_F(CliSensesTest, SensesListEachSenseWithWhatTiesItToOthers) {
  // Two senses in one listing: the example line belongs to bank@1, whose sense line has a second
  // quoted text, and bank@2 has none, so its entry is a single line.
  const RunResult bank = Ws({"senses", "bank"});
  ASSERT_EQ(bank.status, 0) << bank.err;
  EXPECT_EQ(bank.out,
            "bank@1\tbank.n.01\tn\tsloping land beside water\n"
            "\texample\tthe canoe on the bank\n"
            "bank@2\tdepository.n.01\tn\ta place for money\n");
  // Expected output by typed word. The automobile row depends on a shared sense: the only sense
  // line is for car, yet automobile prints car.n.01 and names car@1 as its synonym.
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
      // A definition of one concept is its own hypernym; an antonym pair of
      // the file is named from either side.
      {"sell", "sell@1\t-\tv\tsell\n\thypernyms\tsell\n"},
      {"well", "well@1\t-\tadj\thealthy\n\thypernyms\thealthy\n"
               "\tantonyms\tunwell@1\n"},
      {"unwell", "unwell@1\t-\tadj\thealthy (adjunct: neg|否)\n"
                 "\thypernyms\thealthy\n\tantonyms\twell@1\n"},
      // A sense's name is a word.
      {"depository.n.01",
       "bank@2\tdepository.n.01\tn\ta place for money\n"},
  };
  // The ASSERT leaves the whole test at the first run that fails, while a mere difference in
  // output lets the remaining words be tried; the trace tells which word it was.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const RunResult r = Ws({"senses", c.word});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // A well-formed sense name that no sense line defines is reported like any unknown word, with
  // status 1. Status 2, checked next, is for a command line that is itself wrong, here one without
  // its operand.
  const RunResult unknown = Ws({"senses", "bank.n.03"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("unknown word 'bank.n.03'"), std::string::npos)
      << unknown.err;
  EXPECT_EQ(Ws({"senses"}).status, 2);
  // info counts them; a knowledge base without them keeps its lines.
  const RunResult info = Ws({"info"});
  // The counts follow from kSensesKb: seven sense lines (bank@1, bank@2, car, bus, hot, cold,
  // truck) and two link lines. The glosswords line counts as neither, so adding a sense or link
  // line there means changing these numbers.
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("\nsenses\t7\nsense links\t2\n"), std::string::npos)
      << info.out;
}

// Uses sense names as operands of sim, then checks the extra output of --gloss for sim and for
// neighbors.
TEST_F(CliSensesTest, SenseNamesAreWordsAndGlossesShowOnRequest) {
  // A name stands for its whole synonym group.
  const RunResult same = Ws({"sim", "car.n.01", "automobile"});
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, "1.000000\tcar@1\tautomobile@1\n");
  // One sense of two: the name picks it.
  const RunResult one = Ws({"sim", "--all", "bank.n.01", "bus"});
  // The check below only looks for something absent, which empty output would also satisfy, so the
  // run must first be known to have succeeded.
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out.find("bank@2"), std::string::npos) << one.out;

  // One word with a sense line and one without: bus shows the gloss of its sense, while doctor
  // falls back to its definition.
  const RunResult glossed = Ws({"sim", "--gloss", "bus", "doctor"});
  ASSERT_EQ(glossed.status, 0) << glossed.err;
  const std::vector<std::string> lines = Lines(glossed.out);
  // One score line and one gloss line for each word. The size must be settled before lines[1] and
  // lines[2] are read.
  ASSERT_EQ(lines.size(), 3u) << glossed.out;
  EXPECT_EQ(lines[1], "gloss\tbus@1\ta vehicle for many");
  EXPECT_EQ(lines[2], "gloss\tdoctor@1\thuman (agent: cure)");

  const RunResult neighbours = Ws({"neighbors", "--gloss", "-k", "2", "car"});
  ASSERT_EQ(neighbours.status, 0) << neighbours.err;
  // Four tabs make five fields. The text searched for below covers the last four of them, the
  // gloss being the fifth, and leaves the first field open.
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

// Runs one pairs file three ways and compares line by line, so no score is written down here: a
// line that differs under relatedness can only come from the measure.
TEST_F(CliSensesTest, TheMeasureOptionKeepsSimilarityAndExplainsARaise) {
  // The last pair is the first one reversed, which shows that a mention counts whichever word
  // comes first. The order matters, because the index lists below refer to these positions from 0
  // to 4.
  const std::string pairs =
      "truck\tbus\nbank\tcar\ndoctor\tpatient\nhot\tcold\nbus\ttruck\n";
  const std::string path = dir_.Write("pairs.tsv", pairs);
  const RunResult plain = Ws({"pairs", path});
  const RunResult similarity = Ws({"pairs", "--measure", "similarity", path});
  const RunResult related = Ws({"pairs", "--measure", "relatedness", path});
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Naming similarity gives the same bytes as naming no measure, which makes it the default.
  EXPECT_EQ(similarity.out, plain.out);
  ASSERT_EQ(related.status, 0) << related.err;
  const std::vector<std::string> a = Lines(plain.out), b = Lines(related.out);
  // Both sizes are asserted first because the loops below index up to 4 in each list.
  ASSERT_EQ(a.size(), 5u);
  ASSERT_EQ(b.size(), 5u);
  // truck's gloss names bus, both ways round, and hot and cold are
  // antonyms; the other two have no tie.
  for (std::size_t i : {0, 3, 4}) EXPECT_NE(a[i], b[i]) << i;
  for (std::size_t i : {1, 2}) EXPECT_EQ(a[i], b[i]) << i;

  // The mention comes from the glosswords line, not from the gloss text: "a vehicle for loads"
  // does not contain bus, but the glosswords of truck.n.01 do.
  const RunResult explained =
      Ws({"sim", "--explain", "--measure", "relatedness", "truck", "bus"});
  ASSERT_EQ(explained.status, 0) << explained.err;
  EXPECT_NE(explained.out.find("\nmention\t0.700000\tone gloss names 'bus'\n"),
            std::string::npos)
      << explained.out;
  const std::vector<std::string> lines = Lines(explained.out);
  // The score that opens the first line must equal the middle field of the last line. For a last
  // line such as "relatedness, tab, 0.700000, tab, reason" the tabs stand at 11 and 20, so the cut
  // starts at 12 and takes 20 - 11 - 1 = 8 characters.
  EXPECT_EQ(lines.front().substr(0, lines.front().find('\t')),
            lines.back().substr(lines.back().find('\t') + 1,
                                lines.back().rfind('\t') -
                                    lines.back().find('\t') - 1));

  // The measure is refused as a usage error, status 2, and not as an unknown word, which would
  // give status 1.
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

namespace tavrin_test {
namespace {

// Each term of the relatedness measure in sim --explain, with its value
// and why, then the raise they make together and the answer: one gloss
// naming the other's word, a derivation link and the bridge through it, a
// bridge alone, shared gloss words, a hypernym's gloss words alone, a
// shared topic, and nothing at all.
TEST(CliRelatednessTest, ExplainNamesEachTermOfTheRaise) {
  // Runs sim on seven pairs from a small knowledge base of its own, each pair set up so that only
  // the terms named in its row appear.
  ScratchDir dir;
  // The concepts keep the two scores apart. Bride and wedding have unlike concepts and score
  // 0.002924, so a term can lift them; concert and opera are both plain music and score 1, so
  // nothing can. Eater and diner share one definition, which is what lets eat reach diner through
  // the derivation link to eater.
  const std::string kb = dir.Write("rel.kb",
    "role agent\n"
    "concept thing\n"
    "concept person : thing\n"
    "concept event\n"
    "concept ceremony : event\n"
    "concept act : event\n"
    "concept feeding : act\n"
    "concept state\n"
    "concept quality\n"
    "concept music : event\n"
    "concept sport : event\n"
    "concept gear : thing\n"
    "concept stone : thing\n"
    "entry bride n = person\n"
    "entry wedding n = ceremony\n"
    "entry woman n = person\n"
    "entry marriage n = state\n"
    "entry ceremony n = ceremony\n"
    "entry pregnancy n = state\n"
    "entry pregnant adj = quality\n"
    "entry eat v = feeding\n"
    "entry eater n = person (agent: feeding)\n"
    "entry diner n = person (agent: feeding)\n"
    "entry concert n = music\n"
    "entry opera n = music\n"
    "entry performance n = event\n"
    "entry drama n = event\n"
    "entry tennis n = sport\n"
    "entry racket n = gear\n"
    "entry net n = gear\n"
    "entry rock n = stone\n"
    "entry rock n = music\n"
    "entry pebble n = stone\n"
    "sense bride bride.n.01 \"a woman in her own wedding\"\n"
    "sense wedding wedding.n.01 \"the ceremony of marriage\"\n"
    "sense pregnancy pregnancy.n.01 \"the state of carrying a child\"\n"
    "sense pregnant pregnant.a.01 \"carrying a child\"\n"
    "sense eat eat.v.01 \"take in food\"\n"
    "sense eater eater.n.01 \"one who eats\"\n"
    "sense diner diner.n.01 \"one who dines\"\n"
    "sense concert concert.n.01 \"a performance of music\"\n"
    "sense opera opera.n.01 \"a drama set to music\"\n"
    "sense performance performance.n.01 \"a show\"\n"
    "sense tennis tennis.n.01 \"a game with rackets\"\n"
    "sense racket racket.n.01 \"a bat with strings\"\n"
    "sense net net.n.01 \"a barrier across the court\"\n"
    "sense rock@1 rock.n.01 \"a lump of stone\"\n"
    "sense rock@2 rock.n.02 \"loud music with a beat\"\n"
    "sense pebble pebble.n.01 \"a small stone\"\n"
    "glosswords bride.n.01 woman wedding\n"
    "glosswords wedding.n.01 ceremony marriage\n"
    "glosswords concert.n.01 performance\n"
    "glosswords opera.n.01 drama performance\n"
    "glosswords performance.n.01 drama\n"
    "glosswords rock.n.02 concert\n"
    "link derivation pregnant.a.01 pregnancy.n.01\n"
    "link derivation eat.v.01 eater.n.01\n"
    "link hypernym concert.n.01 performance.n.01\n"
    "link topic racket.n.01 tennis.n.01\n"
    "link topic net.n.01 tennis.n.01\n"
    "link hypernym pebble.n.01 rock.n.01\n");
  // Follows the raised value in each row. With terms 0.7 and 0.15, as for concert and performance,
  // it gives 1 - 0.3 * 0.85 = 0.745; with 0.9 and 0.5, as for pregnant and pregnancy, 1 - 0.1 *
  // 0.5 = 0.95.
  const std::string raised =
      "\tthe terms above combined (1 - the product of 1 - each), lowered for "
      "senses after the first\n";
  // In these rows the answer is the larger of total and raised: concert and opera raise to 0.32
  // but stay at 1. The last row shows that a hypernym link is no term by itself, since pebble is
  // linked to rock.n.01 and the raise is still 0.
  const struct {
    const char* first;
    const char* second;
    std::string tail;  // from the similarity's total on
  } cases[] = {
      {"bride", "wedding",
       "total\t0.002924\nmention\t0.700000\tone gloss names 'wedding'\n"
       "raised\t0.700000" + raised +
           "relatedness\t0.700000\traised above the similarity\n"},
      {"pregnant", "pregnancy",
       "total\t0.002924\nlink\t0.900000\ta derivation link between the two "
       "senses\nbridge\t0.500000\tthrough pregnancy@1, derived from one sense "
       "and scored against the other\nraised\t0.950000" + raised +
           "relatedness\t0.950000\traised above the similarity\n"},
      {"eat", "diner",
       "total\t0.002924\nbridge\t0.500000\tthrough eater@1, derived from one "
       "sense and scored against the other\nraised\t0.500000" + raised +
           "relatedness\t0.500000\traised above the similarity\n"},
      {"concert", "opera",
       "total\t1.000000\ngloss overlap\t0.320000\tshared gloss words: "
       "performance\nraised\t0.320000" + raised +
           "relatedness\t1.000000\tthe similarity: nothing raised it\n"},
      {"concert", "performance",
       "total\t0.425000\nmention\t0.700000\tone gloss names 'performance'\n"
       "gloss overlap\t0.150000\twords of one gloss in a hypernym's gloss of "
       "the other\nraised\t0.745000" + raised +
           "relatedness\t0.745000\traised above the similarity\n"},
      {"racket", "net",
       "total\t1.000000\ntopic\t0.200000\tboth in tennis.n.01\n"
       "raised\t0.200000" + raised +
           "relatedness\t1.000000\tthe similarity: nothing raised it\n"},
      {"rock#n@1", "pebble",
       "total\t1.000000\nraised\t0.000000" + raised +
           "relatedness\t1.000000\tthe similarity: nothing raised it\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " " + c.second);
    const RunResult r = RunTavrinWs(RunSpec({"--kb", kb, "sim", c.first,
                                             c.second, "--explain",
                                             "--measure", "relatedness"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Looks for total at the start of a line. The similarity's own breakdown above it is left out
    // of the comparison.
    const std::size_t total = r.out.find("\ntotal\t");
    // Without this stop a missing total would go on with npos + 1, which wraps to 0, and compare
    // the whole output.
    ASSERT_NE(total, std::string::npos) << r.out;
    // The +1 skips the newline found with total. Comparing to the end of the output also catches a
    // term that should not have been printed.
    EXPECT_EQ(r.out.substr(total + 1), c.tail);
  }
}

}  // namespace
}  // namespace tavrin_test
