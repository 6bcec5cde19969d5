// The command line of tavrin-import-wordnet: usage errors, failures on a
// missing or damaged database, and a complete, repeatable import.
#include "import_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "scratch_dir.h"
#include "tool_run.h"

namespace tavrin::tools::wordnet {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using Outcome = tavrin::testing::ToolRun;

// Hands the importer's entry function to RunTool with the arguments alone: no program name goes in
// front, so an empty list stands for a bare command line. The result carries the exit status and
// the texts of both output streams, which the tests below compare.
Outcome Import(const std::vector<std::string>& args) {
  return tavrin::testing::RunTool(RunImportWordnet, args);
}

using tavrin::testing::ReadFile;

// GoogleTest builds a new fixture object for each test, so fixed names such as "out.kb" or "db"
// under dir_ are used again from test to test. scratch_ owns the directory and dir_ is only a copy
// of its path, so dir_ is of use only as long as scratch_ lives.
class ImportCommand : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.path(); }
  tavrin::testing::ScratchDir scratch_;
  fs::path dir_;
};

// Each row must end with the usage status, its message at the very start of standard error, the
// hint about --help after it, and nothing on standard output. A new option with a checked value
// needs a row here for the value just outside its range.
TEST_F(ImportCommand, UsageErrorsExitWithTwo) {
  // The numeric rows sit at the edges: 65535 is refused while 65534 is the default the header
  // shows, and 64 is refused where the range ends at 63. "12ab" and " 12" show that the whole
  // argument has to be a number, without trailing letters or leading space. "-1" is taken as the
  // value of --gloss-words and not as an unknown option.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "tavrin-import-wordnet: error: missing -o FILE"},
      {{"-o"}, "tavrin-import-wordnet: error: option -o needs a value"},
      {{"-o", ""}, "tavrin-import-wordnet: error: -o needs a file name"},
      {{"--frobnicate", "-o", "x"},
       "tavrin-import-wordnet: error: unknown option '--frobnicate'"},
      {{"a", "b", "-o", "x"},
       "tavrin-import-wordnet: error: more than one database directory"},
      {{"--max-codes", "0", "-o", "x"},
       "tavrin-import-wordnet: error: --max-codes needs a number"},
      {{"--max-codes", "65535", "-o", "x"},
       "tavrin-import-wordnet: error: --max-codes needs a number"},
      {{"--max-codes", "12ab", "-o", "x"},
       "tavrin-import-wordnet: error: --max-codes needs a number"},
      {{"--max-codes", " 12", "-o", "x"},
       "tavrin-import-wordnet: error: --max-codes needs a number"},
      {{"--leaf-concepts", "some", "-o", "x"},
       "tavrin-import-wordnet: error: --leaf-concepts needs one of none, "
       "verbs, tagged-nouns, tagged, all"},
      // Without a value the option takes the next argument as one.
      {{"--leaf-concepts", "-o", "x"},
       "tavrin-import-wordnet: error: --leaf-concepts needs one of none, "
       "verbs, tagged-nouns, tagged, all"},
      {{"--gloss-words", "64", "-o", "x"},
       "tavrin-import-wordnet: error: --gloss-words needs a number from 0 to "
       "63"},
      {{"--gloss-words", "-1", "-o", "x"},
       "tavrin-import-wordnet: error: --gloss-words needs a number from 0 to "
       "63"},
      {{"-o", "x", "--gloss-words"},
       "tavrin-import-wordnet: error: option --gloss-words needs a value"},
      {{"--frame-hypernyms", "some", "-o", "x"},
       "tavrin-import-wordnet: error: --frame-hypernyms needs one of none, "
       "own, all"},
      {{"--antonym-pole-levels", "0", "-o", "x"},
       "tavrin-import-wordnet: error: --antonym-pole-levels needs a number "
       "from 1 to 8"},
      {{"--verb-antonym-pole-levels", "9", "-o", "x"},
       "tavrin-import-wordnet: error: --verb-antonym-pole-levels needs a "
       "number from 1 to 8"},
      // The Chinese outputs and the dictionary mean nothing without the
      // Chinese wordnets.
      {{"--chinese-report", "r.tsv", "-o", "x"},
       "tavrin-import-wordnet: error: --chinese-report needs --chinese DIR"},
      {{"--chinese-synsets", "s.tsv", "-o", "x"},
       "tavrin-import-wordnet: error: --chinese-synsets needs --chinese DIR"},
      {{"--cedict", "d.js", "-o", "x"},
       "tavrin-import-wordnet: error: --cedict needs --chinese DIR"},
  };
  for (const auto& c : cases) {
    // The expectations below do not stop the loop, so the trace is what tells which row a failure
    // belongs to.
    SCOPED_TRACE(c.message);
    Outcome run = Import(c.args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_THAT(run.err, StartsWith(c.message));
    // The leading newline requires the hint to begin a line of its own, after the message matched
    // above.
    EXPECT_THAT(run.err, HasSubstr("\ntry 'tavrin-import-wordnet --help'\n"));
    EXPECT_EQ(run.out, "");
  }
}

// Help succeeds although no -o is given, which would otherwise be a usage error. Its text goes to
// standard output and standard error stays empty.
TEST_F(ImportCommand, HelpGoesToStandardOutput) {
  Outcome run = Import({"--help"});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_THAT(run.out,
              StartsWith("usage: tavrin-import-wordnet [DIR] -o FILE"));
  EXPECT_EQ(run.err, "");
}

// Imports the same fixture twice into different files and compares the bytes, so the output may
// hold nothing that varies between runs, such as the output path or a time. The first run's
// summary and the main parts of its file are then checked against fixed text.
TEST_F(ImportCommand, ImportIsCompleteAndRepeatable) {
  const fs::path first = dir_ / "first.kb";
  const fs::path second = dir_ / "second.kb";
  Outcome run = Import({TAVRIN_WORDNET_FIXTURE, "-o", first.string()});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  // The whole summary is compared, so a change to the fixture or to the mapping shows up here. The
  // 27 concepts are 17 synsets and 10 structural ones. The 2 and 3 in the parentheses add up to 5
  // of the 6 leaf synsets, so they are not a full breakdown.
  EXPECT_EQ(run.out,
            "wrote " + first.string() +
                ": 15 roles, 27 concepts (17 synsets, 10 structural), "
                "25 entries, 4 synonym groups, 2 antonym pairs\n"
                "  21 distinct definitions of 21 synsets; 6 leaf synsets made "
                "concepts (2 for antonym pairs, 3 to keep definitions apart), "
                "0 told apart by a sense node\n");
  // The directory comes last here and first in the run above, so the pair of runs also shows that
  // its place among the options does not matter.
  ASSERT_EQ(Import({"-o", second.string(), TAVRIN_WORDNET_FIXTURE}).status,
            kExitOk);
  const std::string text = ReadFile(first);
  EXPECT_EQ(text, ReadFile(second));
  // No file with the output's name plus ".partial" may stay behind after a successful import.
  EXPECT_FALSE(fs::exists(first.string() + ".partial"));
  // The database licence travels with the knowledge base.
  EXPECT_THAT(text, StartsWith("counts roles 15 concepts 27 frames 27 "
                               "entries 25 synonyms 4 antonyms 2 forms 0 "
                               "suffixes 20\n"
                               "# Knowledge base imported by "
                               "tavrin-import-wordnet"));
  EXPECT_THAT(text, HasSubstr("\n# Fixture database for the importer's tests"));
  // The options line records the defaults, as this run sets none. The tests that change options
  // compare against other values than these, so a changed default has to be checked against them
  // as well.
  EXPECT_THAT(text,
              HasSubstr("\n# options: max-codes 65534, frames, no class "
                        "roles, leaf concepts tagged-nouns, gloss words 6, "
                        "verb classes, extra hypernyms, deepest hypernym, antonym poles 1 "
                        "(verbs 4), "
                        "frame gloss words 12 and self, frame hypernyms all\n"));
  // A newline at the start of the searched text ties it to the beginning of a line, and one at the
  // end to the end of the line. Together they compare the complete entry, so an extra relation
  // inside the parentheses would fail the test.
  EXPECT_THAT(text, HasSubstr("\nentry whirligig n = gadget/n1 (PartOf: "
                              "sprocket/n1, hypernym: stuff/n1)\n"));
  // The tag counts of cntlist.rev, each on the entry of its lemma, part of
  // speech and sense number (zorp is a noun and a verb).
  EXPECT_THAT(text, HasSubstr("\n# uses: how often each sense was met in "
                              "use\nuses gadget 3\nuses glim@2 5\n"
                              "uses zorp@1 1\nuses zorp@2 2\n\nend\n"));
}

// Every value passed here differs from its default (poles 1 and 4, frame gloss words 12 and self,
// frame hypernyms all). An option that was parsed but then dropped would therefore leave the
// default in the file and fail.
TEST_F(ImportCommand, FrameAndPoleOptionsReachTheFile) {
  const fs::path out = dir_ / "frames.kb";
  Outcome run = Import({TAVRIN_WORDNET_FIXTURE, "-o", out.string(),
                        "--frame-hypernyms", "none", "--no-frame-gloss-self",
                        "--frame-gloss-words", "5",
                        "--antonym-pole-levels", "2",
                        "--verb-antonym-pole-levels", "3"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const std::string text = ReadFile(out);
  // The comma straight after the 5 also covers --no-frame-gloss-self: with self still on, the
  // default header puts "and self" between the number and the comma.
  EXPECT_THAT(text, HasSubstr("antonym poles 2 (verbs 3), frame gloss words "
                              "5, frame hypernyms none\n"));
  EXPECT_THAT(text, HasSubstr("\nconcept toasty/adj1 : Pole2/toasty/adj1\n"));
  // The closing parenthesis follows the one gloss word, so the line matches only if the frame
  // holds no hypernym after it, as --frame-hypernyms none asks.
  EXPECT_THAT(text, HasSubstr("\nframe flurbish/adj1 = Adjective "
                              "(flurbish/adj1, gloss: flurb/n1)\n"));
}

// Turns the mapping features off, or to their other setting, in a single run, then looks for the
// trace of each in the header and in the body of the file.
TEST_F(ImportCommand, MappingOptionsReachTheFile) {
  const fs::path out = dir_ / "options.kb";
  Outcome run = Import({TAVRIN_WORDNET_FIXTURE, "-o", out.string(),
                        "--no-frames", "--class-roles", "--leaf-concepts",
                        "none", "--gloss-words", "1", "--gloss-leaves-only",
                        "--no-verb-classes", "--no-extra-hypernyms",
                        "--no-antonym-poles", "--first-hypernym", "--max-codes",
                        "65000"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  // No verb leaf gets a concept: zorp is an entry of fiddle.
  EXPECT_THAT(run.out, HasSubstr(": 15 roles, 21 concepts (17 synsets, "
                                 "4 structural)"));
  const std::string text = ReadFile(out);
  // Features that are switched off, such as verb classes and antonym poles, are left out of the
  // options line, apart from "no frames". The newline after "(leaves only)" makes sure that
  // nothing follows.
  EXPECT_THAT(text, HasSubstr("\n# options: max-codes 65000, no frames, class "
                              "roles, leaf concepts none, gloss words 1 "
                              "(leaves only)\n"));
  // Rows with present set to false name text that must not occur. Those without a leading newline,
  // such as "Verb/" or "hypernym: ", are searched for anywhere in the file, comments included, so
  // header wording that contains them would fail the test too.
  const struct {
    const char* line;
    bool present;
  } cases[] = {
      {"\nframe ", false},  // --no-frames
      {"\nentry goo n = stuff/n1 (MaterialOf: gadget/n1)\n", true},  // roles
      {"\nentry zorp v = fiddle/v1 (entails: blink_about/v1, causes: "
       "blink_about/v1)\n",
       true},                                        // --leaf-concepts none
      {"\nentry sprocket n = sprocket/n1\n", true},  // no gloss on a concept
      {"\nconcept fiddle/v1 : Verb\n", true},        // --no-verb-classes
      {"Verb/", false},
      {"hypernym: ", false},  // --no-extra-hypernyms
      {"Pole/", false},       // --no-antonym-poles
      {"\nconcept toasty/adj1 : Attribute/heatiness/n1\n", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text.find(c.line) != std::string::npos, c.present) << c.line;
  }

  // Each leaf choice reaches the header.
  for (const char* which : {"none", "verbs", "tagged-nouns", "tagged", "all"}) {
    // All five runs write to the same path, so each import has to replace the file left by the one
    // before. Zero gloss words is the lower end of the accepted range.
    run = Import({TAVRIN_WORDNET_FIXTURE, "-o", out.string(), "--leaf-concepts",
                  which, "--gloss-words", "0"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // The comma after the choice keeps one name from passing for another: "tagged" would otherwise
    // also match a header that says "tagged-nouns".
    EXPECT_THAT(ReadFile(out),
                HasSubstr(std::string(", leaf concepts ") + which +
                          ", gloss words 0, verb classes"))
        << which;
  }
}

TEST_F(ImportCommand, SummaryCountsWhatAShortBudgetLeaves) {
  // The fixture's taxonomy takes 36 codes (15 roles, 10 structural
  // concepts, 11 synsets). At 36 nothing is left: three leaves keep their
  // hypernym's definition, and the summary says so. Three codes more go to
  // the antonyms glimmet and flurb, then one "sense" concept tells the
  // three leaves apart.
  const fs::path out = dir_ / "short.kb";
  // With 36 codes, 3 of the 21 synsets share a definition with another, which leaves 18 distinct.
  // With 39, two codes go to the antonym leaves and one to the sense concept, which serves all
  // three remaining leaves, so the count is back at 21.
  const struct {
    const char* codes;
    const char* summary;
    bool sense_nodes;
  } cases[] = {
      {"36",
       "  18 distinct definitions of 21 synsets; 0 leaf synsets made "
       "concepts (0 for antonym pairs, 0 to keep definitions apart), 0 told "
       "apart by a sense node\n",
       false},
      {"39",
       "  21 distinct definitions of 21 synsets; 2 leaf synsets made "
       "concepts (2 for antonym pairs, 0 to keep definitions apart), 3 told "
       "apart by a sense node\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codes);
    const Outcome run = Import(
        {TAVRIN_WORDNET_FIXTURE, "-o", out.string(), "--max-codes", c.codes});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_THAT(run.out, HasSubstr(c.summary));
    const std::string text = ReadFile(out);
    // Both the entry that uses the sense concept and the concept's own line are checked, and in
    // the 36-code row both must be absent. That way an entry cannot refer to a sense concept that
    // was never declared.
    EXPECT_EQ(text.find("\nentry sprocket n = gadget/n1 (sense: Sense/1)\n") !=
                  std::string::npos,
              c.sense_nodes);
    EXPECT_EQ(text.find("\nconcept Sense/1\n") != std::string::npos,
              c.sense_nodes);
  }
}

// Appends noun synsets to the copy of the database in `db`: each given by
// its word and its pointers, "SYMBOL K" for the K-th synset appended
// before it. Offsets follow from the file's length, as the reader checks.
void AppendNouns(
    const fs::path& db,
    const std::vector<std::pair<std::string, std::vector<std::string>>>&
        nouns) {
  // Both files are extended in memory and written back whole at the end, so data.size() is at each
  // moment the byte position at which the next line will start.
  std::string data = ReadFile(db / "data.noun");
  std::string index = ReadFile(db / "index.noun");
  // Holds the offset of each noun appended so far, indexed by K. A pointer can name only an
  // earlier noun, because the lookup is not range-checked and a later one has no offset yet.
  std::vector<std::size_t> offsets;
  for (const auto& [word, pointers] : nouns) {
    char head[64];
    // The line starts with its own byte offset in eight digits and ends with the pointer count in
    // three. The count has to equal the pointers that follow, as the reader finds where they end
    // by it. The fixed parts take 23 characters, so the buffer has room for a word of up to 40;
    // snprintf would cut a longer one short.
    std::snprintf(head, sizeof head, "%08zu 03 n 01 %s 0 %03zu", data.size(),
                  word.c_str(), pointers.size());
    std::string line = head;
    for (const std::string& pointer : pointers) {
      // Splits "SYMBOL K" at the space: "@ 0" becomes "@", then the offset of the first noun
      // appended. The 0000 in the written pointer relates the two synsets as wholes and not single
      // words in them.
      const std::size_t space = pointer.find(' ');
      char text[48];
      std::snprintf(text, sizeof text, " %s %08zu n 0000",
                    pointer.substr(0, space).c_str(),
                    offsets[std::stoul(pointer.substr(space + 1))]);
      line += text;
    }
    // Has to come before data grows, so that the stored offset is the one just printed into the
    // line.
    offsets.push_back(data.size());
    // The one-letter gloss gives no content word, since single letters on their own are dropped,
    // so the appended nouns bring in no gloss relations of their own.
    data += line + " | g\n";
    char entry[64];
    // The index line gives the word one sense, no tagged senses, and the offset of the data line
    // just written.
    std::snprintf(entry, sizeof entry, "%s n 1 0 1 0 %08zu\n", word.c_str(),
                  offsets.back());
    index += entry;
  }
  // Binary mode keeps newlines as single bytes, without which the offsets would be wrong on
  // platforms that translate them. The stream is a temporary, so the file is flushed and closed at
  // the end of the statement, before an import reads it.
  std::ofstream(db / "data.noun", std::ios::binary | std::ios::trunc) << data;
  std::ofstream(db / "index.noun", std::ios::binary | std::ios::trunc) << index;
}

// The summary's third line appears when the mapping had to give something
// up, and names each thing given up with its count; a database that needs
// none of it (the fixture under the defaults) has no third line.
TEST_F(ImportCommand, SummaryNamesWhatTheMappingGaveUp) {
  using Nouns = std::vector<std::pair<std::string, std::vector<std::string>>>;
  // A chain of 33 nouns below a root of its own: the path limit holds 31.
  Nouns chain = {{"deep00", {}}};
  // Adding 100 and dropping the first digit pads the number to two digits: 1 becomes "101", then
  // "01", giving deep01 with the pointer "@ 0" to deep00.
  for (int i = 1; i < 33; ++i) {
    chain.push_back({"deep" + std::to_string(i + 100).substr(1),
                     {"@ " + std::to_string(i - 1)}});
  }
  // Roots, each a concept, and one noun part of all of them: one relation
  // per root, so 63 roots fill a definition and 64 are one too many.
  const auto wide = [](int roots) {
    // The roots are appended before bitsy, as its pointers can only refer back. The two-digit
    // names stay distinct for up to 100 roots.
    Nouns nouns;
    std::vector<std::string> parts;
    for (int i = 0; i < roots; ++i) {
      nouns.push_back({"whole" + std::to_string(i + 100).substr(1), {}});
      parts.push_back("#p " + std::to_string(i));
    }
    nouns.push_back({"bitsy", parts});
    return nouns;
  };
  const std::string none;
  // The budget rows follow from the 36 codes the fixture's taxonomy takes: 35 leaves 1 synset
  // without a concept, 30 leaves 6 and 26 leaves 10. An empty third_line means that the output
  // must end after its second line.
  const struct {
    const char* name;
    Nouns nouns;
    bool second_antonym;
    std::vector<std::string> args;
    std::string third_line;
  } cases[] = {
      {"the defaults", {}, false, {}, none},
      {"a budget one code short", {}, false, {"--max-codes", "35"},
       "  1 synsets with hyponyms made entries for the code budget, 0 "
       "concepts moved up for the path limit, 0 definitions cut to 64 nodes, "
       "0 antonyms left out (entry already paired)\n"},
      {"a budget six codes short", {}, false, {"--max-codes", "30"},
       "  6 synsets with hyponyms made entries for the code budget, 0 "
       "concepts moved up for the path limit, 0 definitions cut to 64 nodes, "
       "0 antonyms left out (entry already paired)\n"},
      // 15 roles, 10 structural concepts and the root: every synset
      // under the root made an entry.
      {"the least budget", {}, false, {"--max-codes", "26"},
       "  10 synsets with hyponyms made entries for the code budget, 0 "
       "concepts moved up for the path limit, 0 definitions cut to 64 nodes, "
       "0 antonyms left out (entry already paired)\n"},
      {"a chain deeper than the path limit", chain, false, {},
       "  0 synsets with hyponyms made entries for the code budget, 2 "
       "concepts moved up for the path limit, 0 definitions cut to 64 nodes, "
       "0 antonyms left out (entry already paired)\n"},
      {"63 relations", wide(63), false, {}, none},
      {"64 relations", wide(64), false, {},
       "  0 synsets with hyponyms made entries for the code budget, 0 "
       "concepts moved up for the path limit, 1 definitions cut to 64 nodes, "
       "0 antonyms left out (entry already paired)\n"},
      {"a second antonym", {}, true, {},
       "  0 synsets with hyponyms made entries for the code budget, 0 "
       "concepts moved up for the path limit, 0 definitions cut to 64 nodes, "
       "1 antonyms left out (entry already paired)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path db = dir_ / "db";
    // The row before may have changed its copy, and fs::copy without options reports an error for
    // files that already exist. On the first pass there is nothing to remove, which remove_all
    // accepts.
    fs::remove_all(db);
    fs::copy(TAVRIN_WORDNET_FIXTURE, db);
    AppendNouns(db, c.nouns);
    if (c.second_antonym) {
      // chilly's attribute pointer becomes an antonym of flurb, who is in a
      // pair already (the same length keeps the offsets).
      std::string adj = ReadFile(db / "data.adj");
      const std::string from = "! 00000080 a 0101 = 00001396 n 0000";
      // Without a match, replace would throw on the npos position. The check turns a fixture that
      // has changed into a clear failure.
      ASSERT_NE(adj.find(from), std::string::npos);
      adj.replace(adj.find(from), from.size(),
                  "! 00000080 a 0101 ! 00000593 n 0101");
      std::ofstream(db / "data.adj", std::ios::binary | std::ios::trunc) << adj;
    }
    std::vector<std::string> args = {db.string(), "-o",
                                     (dir_ / "out.kb").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = Import(args);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::size_t first = run.out.find('\n');
    ASSERT_NE(first, std::string::npos);
    const std::size_t second = run.out.find('\n', first + 1);
    // Needed before the substr below: npos plus one wraps to 0, which would compare the whole
    // output instead of its third line.
    ASSERT_NE(second, std::string::npos) << run.out;
    // Compares everything after the second newline, so a fourth line would fail as well.
    EXPECT_EQ(run.out.substr(second + 1), c.third_line);
  }
}

// 15 roles, 10 structural concepts and 1 root make 26, so 25 is the largest budget that must fail;
// the summary test above succeeds with 26. The failure is a run-time one, not a usage error, and
// leaves no output file.
TEST_F(ImportCommand, ABudgetTooSmallForRolesRootsAndStructureFails) {
  const fs::path out = dir_ / "small.kb";
  const Outcome run =
      Import({TAVRIN_WORDNET_FIXTURE, "-o", out.string(), "--max-codes", "25"});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.err,
            "tavrin-import-wordnet: error: code budget of 25 cannot hold the "
            "26 roles, taxonomy roots and structural concepts, expected a "
            "budget of at least that\n");
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(ImportCommand, DamagedDatabaseFailsWithFileAndLine) {
  const fs::path db = dir_ / "db";
  fs::copy(TAVRIN_WORDNET_FIXTURE, db);
  // Give zorp one pointer fewer than it lists.
  std::string verbs = ReadFile(db / "data.verb");
  const std::string from = "fiddle 0 001";
  // Raising the count from 001 to 002 makes the reader look for a second pointer where the verb's
  // next field, "01", stands, hence the message below. The length is unchanged, so the offsets
  // still hold and the pointer count is the only damage.
  verbs.replace(verbs.find(from), from.size(), "fiddle 0 002");
  std::ofstream(db / "data.verb", std::ios::binary) << verbs;

  const fs::path out = dir_ / "out.kb";
  Outcome run = Import({db.string(), "-o", out.string()});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.err,
            "tavrin-import-wordnet: error: " + db.string() + "/data.verb" +
                ":3: found '01' where a pointer begins, expected a "
                "pointer symbol (is the pointer count right?)\n");
  EXPECT_FALSE(fs::exists(out));
}

// Covers a failure on each side of the import: a database file that cannot be opened, and an
// output whose directory does not exist. The expected texts include the system's own wording for a
// missing file.
TEST_F(ImportCommand, MissingFilesAndUnwritableOutputFail) {
  const fs::path db = dir_ / "db";
  fs::copy(TAVRIN_WORDNET_FIXTURE, db);
  fs::remove(db / "index.adv");
  Outcome run = Import({db.string(), "-o", (dir_ / "out.kb").string()});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.err,
            "tavrin-import-wordnet: error: " + db.string() + "/index.adv" +
                ": cannot open: No such file or directory, expected "
                "a readable WordNet database file\n");

  const fs::path nowhere = dir_ / "no-such-dir" / "out.kb";
  run = Import({TAVRIN_WORDNET_FIXTURE, "-o", nowhere.string()});
  EXPECT_EQ(run.status, kExitFailure);
  // The message names the output file as well as the directory in which it could not be created.
  // The importer reports the missing directory and does not create it.
  EXPECT_THAT(run.err, HasSubstr(nowhere.string() +
                                 ": cannot create a file in '" +
                                 (dir_ / "no-such-dir").string() +
                                 "': No such file or directory"));
}

}  // namespace
}  // namespace tavrin::tools::wordnet
