// What the importer writes, the loader loads: databases with odd words, and
// the importer's output cut short.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "import_command.h"
#include "tavrin_kb.h"

#include "database_copy_test.h"
#include "scratch_dir.h"

namespace tavrin::tools::wordnet {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using tavrin::testing::ReadFile;

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

void ReplaceAll(std::string* text, const std::string& from,
                const std::string& to) {
  for (std::size_t at = text->find(from); at != std::string::npos;
       at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

class ImportLoad : public DatabaseCopyTest {
 protected:
  // The fixture with the noun `from` spelled `word` (as many bytes, so
  // that the byte offsets of the data file stay right) in data and index
  // file.
  void Rename(const std::string& from, const std::string& word) {
    for (const char* file : {"data.noun", "index.noun"}) {
      std::string text = ReadFile(db_ / file);
      ReplaceAll(&text, " " + from + " ", " " + word + " ");
      ReplaceAll(&text, "\n" + from + " ", "\n" + word + " ");
      WriteFile(db_ / file, text);
    }
  }
  void RenameFlurb(const std::string& word) { Rename("flurb", word); }

  int Import(const fs::path& out, std::string* err) {
    std::ostringstream out_text, err_text;
    const int status = RunImportWordnet({db_.string(), "-o", out.string()},
                                        out_text, err_text);
    *err = err_text.str();
    return status;
  }
};

// Words the format can hold, quoted or bare: imported and found again.
TEST_F(ImportLoad, WordsTheFormatCanHoldLoadBack) {
  const std::vector<std::string> words = {
      "fl\"rb", "fl\\rb", "fl#rb",          "fl(rb",
      "f=@*&",  "fl,:b",  "\xE5\x90\xA6rb", "f\xC3\xA9rb",
      // The first and last code point of each length of UTF-8 sequence
      // but one byte, and those beside the surrogates.
      "\xC2\x80rbx", "\xDF\xBFrbx", "\xE0\xA0\x80rb", "\xEF\xBF\xBDrb",
      "\xED\x9F\xBFrb", "\xEE\x80\x80rb", "\xF0\x90\x80\x80r",
      "\xF4\x8F\xBF\xBFr",
      // goo is an entry only: its word is a whole name, which may end in a
      // sequence of several bytes.
      "g\xC3\xA9"};
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    fs::remove_all(db_);
    fs::copy(TAVRIN_WORDNET_FIXTURE, db_);
    Rename(word.size() == 3 ? "goo" : "flurb", word);
    const fs::path out = dir_ / "out.kb";
    std::string err;
    ASSERT_EQ(Import(out, &err), 0) << err;
    const kb::Status loaded = kb::LoadFile(out.string());
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(kb::FindEntries(word).size(), 1u);
  }
}

// Words it cannot hold: the import fails naming the word, and writes nothing.
// "goo" is an entry only, so the word is refused as the entry's; "flurb" is
// in an antonym pair, so its synset gives a concept and a pole named after
// it, and the first of those declared is refused.
TEST_F(ImportLoad, WordsTheFormatCannotHoldAreRefused) {
  // The entry number depends on where the word sorts.
  const struct {
    const char* from;
    std::string word;
    const char* shown;
    const char* problem;
  } cases[] = {
      {"goo", "g\to", "word 'g\\x09o' (entry ", "holds the control byte 0x09"},
      {"goo", "g\x01o", "word 'g\\x01o' (entry ",
       "holds the control byte 0x01"},
      {"goo", "g\ro", "word 'g\\x0Do' (entry ", "holds the control byte 0x0D"},
      {"goo", "g\x7Fo", "word 'g\\x7Fo' (entry ",
       "holds the control byte 0x7F"},
      {"goo", "g\xFFo", "word 'g\\xFFo' (entry ",
       "holds the byte 0xFF, which is not UTF-8"},
      {"goo", "g\xC3(", "word 'g\\xC3(' (entry ",
       "holds the byte 0xC3, which is not UTF-8"},
      {"goo", "\xED\xA0\x80", "word '\\xED\\xA0\\x80' (entry ",
       "holds the byte 0xED, which is not UTF-8"},
      {"flurb", "fl\tub", "concept 'Pole/fl\\x09ub/n1' ",
       "holds the control byte 0x09"},
      {"flurb", "fl\xFFrb", "concept 'Pole/fl\\xFFrb/n1' ",
       "holds the byte 0xFF, which is not UTF-8"},
      // Overlong forms, surrogates and code points past U+10FFFF.
      {"flurb", "\xC1\xBFrbx", "concept 'Pole/\\xC1\\xBFrbx/n1' ",
       "holds the byte 0xC1, which is not UTF-8"},
      {"flurb", "\xE0\x9F\xBFrb", "concept 'Pole/\\xE0\\x9F\\xBFrb/n1' ",
       "holds the byte 0xE0, which is not UTF-8"},
      {"flurb", "\xED\xBF\xBFrb", "concept 'Pole/\\xED\\xBF\\xBFrb/n1' ",
       "holds the byte 0xED, which is not UTF-8"},
      {"flurb", "\xF0\x8F\xBF\xBFr",
       "concept 'Pole/\\xF0\\x8F\\xBF\\xBFr/n1' ",
       "holds the byte 0xF0, which is not UTF-8"},
      {"flurb", "\xF4\x90\x80\x80r",
       "concept 'Pole/\\xF4\\x90\\x80\\x80r/n1' ",
       "holds the byte 0xF4, which is not UTF-8"},
      {"flurb", "\xF5\x80\x80\x80r",
       "concept 'Pole/\\xF5\\x80\\x80\\x80r/n1' ",
       "holds the byte 0xF5, which is not UTF-8"},
      {"flurb", "fl\xE5\x90r", "concept 'Pole/fl\\xE5\\x90r/n1' ",
       "holds the byte 0xE5, which is not UTF-8"},
      {"flurb", "f\xE5\x90\xC0" "b", "concept 'Pole/f\\xE5\\x90\\xC0b/n1' ",
       "holds the byte 0xE5, which is not UTF-8"},
      {"flurb", "flu\xE5\x90", "concept 'Pole/flu\\xE5\\x90/n1' ",
       "holds the byte 0xE5, which is not UTF-8"},
  };
  const fs::path out = dir_ / "out.kb";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    fs::remove_all(db_);
    fs::copy(TAVRIN_WORDNET_FIXTURE, db_);
    Rename(c.from, c.word);
    WriteFile(out, "earlier output\n");
    std::string err;
    EXPECT_EQ(Import(out, &err), 1);
    EXPECT_THAT(err, HasSubstr(c.shown));
    EXPECT_THAT(err, HasSubstr(c.problem));
    EXPECT_THAT(err, HasSubstr(out.string() + ": not written: "));
    EXPECT_EQ(ReadFile(out), "earlier output\n");
  }
  // Nothing but the database and the earlier output in the directory.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"db", "out.kb"}));
}

// The licence travels as comments; bytes in it that are not UTF-8 must not
// make the file unloadable.
TEST_F(ImportLoad, LicenceLinesOfAnyBytesLoad) {
  std::string data = ReadFile(db_ / "data.noun");
  const std::string words = "every word";
  const std::size_t at = data.find(words);
  ASSERT_NE(at, std::string::npos);
  // Same length, so that the offsets of the synset lines stay right.
  data.replace(at, words.size(), "\xFF\x01\r\xC3 word ");
  WriteFile(db_ / "data.noun", data);
  const fs::path out = dir_ / "out.kb";
  std::string err;
  ASSERT_EQ(Import(out, &err), 0) << err;
  const kb::Status loaded = kb::LoadFile(out.string());
  ASSERT_TRUE(loaded.ok) << loaded.message;
  EXPECT_THAT(ReadFile(out),
              HasSubstr("tests; \xEF\xBF\xBD\x01\r\xEF\xBF\xBD word  is"));
}

TEST_F(ImportLoad, OutputCutAtAnyLineStartIsReportedAsCut) {
  const fs::path out = dir_ / "out.kb";
  std::string err;
  ASSERT_EQ(Import(out, &err), 0) << err;
  const std::string text = ReadFile(out);
  ASSERT_TRUE(kb::LoadText(text, "out.kb").ok);
  int cuts = 0;
  for (std::size_t cut = text.find('\n') + 1; cut < text.size(); ++cut) {
    if (text[cut - 1] != '\n') continue;
    ++cuts;
    const kb::Status status = kb::LoadText(text.substr(0, cut), "out.kb");
    ASSERT_FALSE(status.ok) << "cut after byte " << cut;
    EXPECT_THAT(status.message, HasSubstr("the file is probably cut short"));
  }
  EXPECT_GT(cuts, 50);
  // Inside the last lines, where a cut may leave a statement that still
  // reads as whole (an antonym pair naming a shorter word): the end line is
  // missing then.
  ASSERT_EQ(text.substr(text.size() - 5), "\nend\n");
  const std::size_t last_lines = text.rfind("\nantonyms ");
  ASSERT_NE(last_lines, std::string::npos);
  for (std::size_t cut = last_lines; cut + 1 < text.size(); ++cut) {
    ASSERT_FALSE(kb::LoadText(text.substr(0, cut), "out.kb").ok)
        << "cut after byte " << cut;
  }
}

// "-o -": the knowledge base on standard output, the summary on standard
// error, and nothing written in the current directory.
TEST_F(ImportLoad, DashWritesTheKnowledgeBaseToStandardOutput) {
  std::ostringstream out, err;
  ASSERT_EQ(RunImportWordnet({db_.string(), "-o", "-"}, out, err), 0)
      << err.str();
  EXPECT_THAT(err.str(), ::testing::StartsWith("wrote -: "));
  const kb::Status loaded = kb::LoadText(out.str(), "stdout.kb");
  ASSERT_TRUE(loaded.ok) << loaded.message;
  EXPECT_GT(kb::GetCounts().entries, 0u);
  EXPECT_FALSE(fs::exists("-"));
}

}  // namespace
}  // namespace tavrin::tools::wordnet
