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
  EXPECT_EQ(run.out, "wrote " + first.string() +
                         ": 12 roles, 15 concepts (11 synsets, 4 structural), "
                         "25 entries, 4 synonym groups, 2 antonym pairs\n");
  ASSERT_EQ(Import({"-o", second.string(), TAVRIN_WORDNET_FIXTURE}).status,
            kExitOk);
  const std::string text = ReadFile(first);
  EXPECT_EQ(text, ReadFile(second));
  EXPECT_FALSE(fs::exists(first.string() + ".partial"));
  // The database licence travels with the knowledge base.
  EXPECT_THAT(text, StartsWith("# Knowledge base imported by "
                               "tavrin-import-wordnet"));
  EXPECT_THAT(text, HasSubstr("\n# Fixture database for the importer's tests"));
  EXPECT_THAT(text, HasSubstr("\nentry whirligig n = gadget/n1 (PartOf: "
                              "gadget/n1)\n"));
}

TEST_F(ImportCommand, MappingOptionsReachTheFile) {
  const fs::path out = dir_ / "options.kb";
  Outcome run =
      Import({TAVRIN_WORDNET_FIXTURE, "-o", out.string(), "--no-frames",
              "--no-class-roles", "--leaf-concepts", "--max-codes", "29"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_THAT(run.out, HasSubstr(": 12 roles, 17 concepts (13 synsets"));
  const std::string text = ReadFile(out);
  EXPECT_THAT(text, HasSubstr("# options: max-codes 29, no frames, no class "
                              "roles, leaf concepts\n"));
  EXPECT_EQ(text.find("\nframe "), std::string::npos);
  EXPECT_THAT(text, HasSubstr("\nentry goo n = stuff/n1 (SubstanceOf: "
                              "gadget/n1)\n"));
  EXPECT_THAT(text, HasSubstr("\nconcept glimmet/n1 : critter/n1\n"));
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
  EXPECT_EQ(run.err, "tavrin-import-wordnet: error: " + db.string() + "/data.verb" +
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
  EXPECT_EQ(run.err, "tavrin-import-wordnet: error: " + db.string() + "/index.adv" +
                         ": cannot open: No such file or directory, expected "
                         "a readable WordNet database file\n");

  const fs::path nowhere = dir_ / "no-such-dir" / "out.kb";
  run = Import({TAVRIN_WORDNET_FIXTURE, "-o", nowhere.string()});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_THAT(run.err, HasSubstr("out.kb.partial: cannot create: No such file "
                                 "or directory"));
}

}  // namespace
}  // namespace tavrin::tools::wordnet
