// The command line of tavrin-import-wordnet: usage errors, failures on a
// missing or damaged database, and a complete, repeatable import.
#include "import_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "tool_run.h"

namespace tavrin::tools::wordnet {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using Outcome = tavrin::testing::ToolRun;

Outcome Import(const std::vector<std::string>& args) {
  return tavrin::testing::RunTool(RunImportWordnet, args);
}

using tavrin::testing::ReadFile;

class ImportCommand : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.path(); }
  tavrin::testing::ScratchDir scratch_;
  fs::path dir_;
};

TEST_F(ImportCommand, UsageErrorsExitWithTwo) {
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
    SCOPED_TRACE(c.message);
    Outcome run = Import(c.args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_THAT(run.err, StartsWith(c.message));
    EXPECT_THAT(run.err, HasSubstr("\ntry 'tavrin-import-wordnet --help'\n"));
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(ImportCommand, HelpGoesToStandardOutput) {
  Outcome run = Import({"--help"});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_THAT(run.out,
              StartsWith("usage: tavrin-import-wordnet [DIR] -o FILE"));
  EXPECT_EQ(run.err, "");
}

TEST_F(ImportCommand, ImportIsCompleteAndRepeatable) {
  const fs::path first = dir_ / "first.kb";
  const fs::path second = dir_ / "second.kb";
  Outcome run = Import({TAVRIN_WORDNET_FIXTURE, "-o", first.string()});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out,
            "wrote " + first.string() +
                ": 15 roles, 27 concepts (17 synsets, 10 structural), "
                "25 entries, 4 synonym groups, 2 antonym pairs\n"
                "  21 distinct definitions of 21 synsets; 6 leaf synsets made "
                "concepts (2 for antonym pairs, 3 to keep definitions apart), "
                "0 told apart by a sense node\n");
  ASSERT_EQ(Import({"-o", second.string(), TAVRIN_WORDNET_FIXTURE}).status,
            kExitOk);
  const std::string text = ReadFile(first);
  EXPECT_EQ(text, ReadFile(second));
  EXPECT_FALSE(fs::exists(first.string() + ".partial"));
  // The database licence travels with the knowledge base.
  EXPECT_THAT(text, StartsWith("counts roles 15 concepts 27 frames 27 "
                               "entries 25 synonyms 4 antonyms 2 forms 0 "
                               "suffixes 20\n"
                               "# Knowledge base imported by "
                               "tavrin-import-wordnet"));
  EXPECT_THAT(text, HasSubstr("\n# Fixture database for the importer's tests"));
  EXPECT_THAT(text,
              HasSubstr("\n# options: max-codes 65534, frames, no class "
                        "roles, leaf concepts tagged-nouns, gloss words 6, "
                        "verb classes, extra hypernyms, deepest hypernym, antonym poles 1 "
                        "(verbs 4), "
                        "frame gloss words 12 and self, frame hypernyms all\n"));
  EXPECT_THAT(text, HasSubstr("\nentry whirligig n = gadget/n1 (PartOf: "
                              "sprocket/n1, hypernym: stuff/n1)\n"));
  // The tag counts of cntlist.rev, each on the entry of its lemma, part of
  // speech and sense number (zorp is a noun and a verb).
  EXPECT_THAT(text, HasSubstr("\n# uses: how often each sense was met in "
                              "use\nuses gadget 3\nuses glim@2 5\n"
                              "uses zorp@1 1\nuses zorp@2 2\n\nend\n"));
}

TEST_F(ImportCommand, FrameAndPoleOptionsReachTheFile) {
  const fs::path out = dir_ / "frames.kb";
  Outcome run = Import({TAVRIN_WORDNET_FIXTURE, "-o", out.string(),
                        "--frame-hypernyms", "none", "--no-frame-gloss-self",
                        "--frame-gloss-words", "5",
                        "--antonym-pole-levels", "2",
                        "--verb-antonym-pole-levels", "3"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const std::string text = ReadFile(out);
  EXPECT_THAT(text, HasSubstr("antonym poles 2 (verbs 3), frame gloss words "
                              "5, frame hypernyms none\n"));
  EXPECT_THAT(text, HasSubstr("\nconcept toasty/adj1 : Pole2/toasty/adj1\n"));
  EXPECT_THAT(text, HasSubstr("\nframe flurbish/adj1 = Adjective "
                              "(flurbish/adj1, gloss: flurb/n1)\n"));
}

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
  EXPECT_THAT(text, HasSubstr("\n# options: max-codes 65000, no frames, class "
                              "roles, leaf concepts none, gloss words 1 "
                              "(leaves only)\n"));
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
    run = Import({TAVRIN_WORDNET_FIXTURE, "-o", out.string(), "--leaf-concepts",
                  which, "--gloss-words", "0"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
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
    EXPECT_EQ(text.find("\nentry sprocket n = gadget/n1 (sense: Sense/1)\n") !=
                  std::string::npos,
              c.sense_nodes);
    EXPECT_EQ(text.find("\nconcept Sense/1\n") != std::string::npos,
              c.sense_nodes);
  }
}

TEST_F(ImportCommand, DamagedDatabaseFailsWithFileAndLine) {
  const fs::path db = dir_ / "db";
  fs::copy(TAVRIN_WORDNET_FIXTURE, db);
  // Give zorp one pointer fewer than it lists.
  std::string verbs = ReadFile(db / "data.verb");
  const std::string from = "fiddle 0 001";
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
  EXPECT_THAT(run.err, HasSubstr(nowhere.string() +
                                 ": cannot create a file in '" +
                                 (dir_ / "no-such-dir").string() +
                                 "': No such file or directory"));
}

}  // namespace
}  // namespace tavrin::tools::wordnet
