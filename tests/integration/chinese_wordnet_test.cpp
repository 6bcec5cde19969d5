// The full WordNet 3.0 database from /usr/share/wordnet with the vendored
// Chinese wordnets, imported once and loaded: the links land on the synsets
// they name, and every word of the sources is an entry or reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chinese_links.h"
#include "chinese_text.h"
#include "import_command.h"
#include "omw_tab_reader.h"
#include "scratch_dir.h"
#include "tavrin_kb.h"
#include "word_lookup.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr char kWordNetDir[] = "/usr/share/wordnet";

class ChineseWordNet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Leaving here keeps scratch_ null, which is how SetUp knows that it must skip.
    if (!fs::exists(fs::path(kWordNetDir) / "data.noun")) return;
    scratch_ = new tavrin::testing::ScratchDir;
    const std::string kb = (scratch_->path() / "zh.kb").string();
    report_ = new std::string((scratch_->path() / "left.tsv").string());
    std::ostringstream out, err;
    status_ = tavrin::tools::wordnet::RunImportWordnet(
        {kWordNetDir, "-o", kb, "--chinese", TAVRIN_CHINESE_WORDNETS,
         "--chinese-report", *report_},
        out, err);
    // Kept on success as well: the links test looks in this output for the offset moves the
    // importer reports. If the load fails, the loader's message replaces it.
    message_ = new std::string(err.str() + out.str());
    if (status_ != 0) return;
    const tavrin::kb::Status loaded = tavrin::kb::LoadFile(kb);
    if (!loaded.ok) *message_ = loaded.message;
    loaded_ = loaded.ok;
  }
  // Runs after a skipped suite too, where the pointers are still null and deleting them does
  // nothing.
  static void TearDownTestSuite() {
    tavrin::kb::Unload();
    delete scratch_;
    delete report_;
    delete message_;
    scratch_ = nullptr;
  }
  void SetUp() override {
    // Must come first: without a database loaded_ is false and message_ null, so the checks below
    // would fail and then dereference a null pointer.
    if (!scratch_) GTEST_SKIP() << "no WordNet database in " << kWordNetDir;
    ASSERT_EQ(status_, 0) << *message_;
    ASSERT_TRUE(loaded_) << *message_;
  }

  // The synonym group holding `entry`, as a set.
  static std::set<TAVRIN_ULONG> GroupOf(TAVRIN_ULONG entry) {
    // A linear search that returns the first group with the entry. An entry in no group gives an
    // empty set, so a membership test on the result is simply false.
    for (tavrin::kb::EntryList group : tavrin::kb::SynonymGroups()) {
      if (std::find(group.begin(), group.end(), entry) != group.end()) {
        return {group.begin(), group.end()};
      }
    }
    return {};
  }
  // The N-th sense of `word` of part of speech `pos`.
  static TAVRIN_ULONG Sense(const std::string& word, const char* pos, int n) {
    int seen = 0;
    for (TAVRIN_ULONG e : tavrin::kb::FindEntries(word)) {
      // `seen` grows only for entries of the wanted part of speech, so n counts from 1 within it:
      // for entries n, v, n, asking for noun 2 returns the third.
      if (tavrin::kb::PosOf(e) == pos && ++seen == n) return e;
    }
    // ADD_FAILURE records the failure but does not stop the test. The 0 returned is only there to
    // carry on with, though it is also a valid entry number.
    ADD_FAILURE() << word << " has no sense " << n << " of " << pos;
    return 0;
  }

  static tavrin::testing::ScratchDir* scratch_;
  static std::string* report_;
  static std::string* message_;
  static int status_;
  static bool loaded_;
};

tavrin::testing::ScratchDir* ChineseWordNet::scratch_ = nullptr;
std::string* ChineseWordNet::report_ = nullptr;
std::string* ChineseWordNet::message_ = nullptr;
int ChineseWordNet::status_ = 0;
bool ChineseWordNet::loaded_ = false;

TEST_F(ChineseWordNet, LinksLandOnTheSynsetsTheyName) {
  struct Case {
    const char* chinese;
    const char* english;
    const char* pos;
    int sense;  // the English word's sense of that part of speech
  };
  const Case cases[] = {
      {"狗", "dog", "n", 1},
      {"医生", "doctor", "n", 1},
      {"看", "look", "v", 1},        // among the moved verb offsets
      {"红", "red", "adj", 1},       // among the moved adjective offsets
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chinese);
    const TAVRIN_ULONG english = Sense(c.english, c.pos, c.sense);
    bool found = false;
    // A Chinese word can have several entries; one of them in the English sense's group is enough.
    // Once found, the || skips further group searches.
    for (TAVRIN_ULONG e : tavrin::kb::FindEntries(c.chinese)) {
      found = found || GroupOf(english).count(e) != 0;
    }
    EXPECT_TRUE(found) << c.chinese << " is in no group with " << c.english;
  }
  // Without the moves these links would name no synset.
  EXPECT_THAT(*message_, HasSubstr("verb offsets from 00613248 +18"));
  EXPECT_THAT(*message_, HasSubstr("adjective offsets from 01682677 +1"));
}

TEST_F(ChineseWordNet, EveryWordIsAnEntryOrReported) {
  std::set<std::string> reported;
  {
    const std::string text = tavrin::testing::ReadFile(*report_);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      const std::size_t tab = line.find('\t');
      ASSERT_NE(tab, std::string::npos) << line;
      const std::size_t tab2 = line.find('\t', tab + 1);
      // The middle column, without its tabs: in "x\tf.tab:12\tempty" the tabs are at 1 and 10, so
      // 8 characters from position 2 give "f.tab:12".
      reported.insert(line.substr(tab + 1, tab2 - tab - 1));  // FILE:LINE
      EXPECT_THAT(line.substr(tab2 + 1), ::testing::AnyOf(
                                             HasSubstr("GBK"),
                                             HasSubstr("English word"),
                                             HasSubstr("empty")))
          << line;  // none names no synset
    }
  }
  std::vector<tavrin::tools::wordnet::ChineseSource> sources;
  ASSERT_TRUE(tavrin::tools::wordnet::ReadChineseSources(
                  TAVRIN_CHINESE_WORDNETS, &sources)
                  .ok);
  std::size_t links = 0, missing = 0;
  for (const auto& source : sources) {
    for (const auto& link : source.tab.links) {
      ++links;
      // The key must be spelled exactly as the report writes it, file name, colon and line number,
      // or reported links would be looked up as if they had been imported.
      if (reported.count(source.tab.file + ":" + std::to_string(link.line))) {
        continue;
      }
      // The search uses the cleaned lemma, while a failure shows the raw one, as it stands in the
      // source.
      const std::string word =
          tavrin::tools::wordnet::CleanChineseLemma(link.lemma, "_");
      // Every missing word is counted, but only the first five are printed, so that a broad
      // failure stays readable; the total is checked after the loop.
      if (tavrin::host::FindTypedSenses(word).senses.empty() &&
          ++missing <= 5) {
        ADD_FAILURE() << link.lemma << " (" << source.tab.file << ":"
                      << link.line << ") is neither found nor reported";
      }
    }
  }
  EXPECT_EQ(missing, 0u);
  // Without this floor, sources read as nearly empty would pass with nothing missing.
  EXPECT_GT(links, 99000u);
  // Keeps the report from excusing too much: under one link in a hundred, by integer division, so
  // 99001 links allow at most 989 reported places.
  EXPECT_LT(reported.size(), links / 100);
}

TEST_F(ChineseWordNet, TraditionalAndFullWidthTypingFindTheWords) {
  // Collects spellings rather than entries, so several senses of one word count once, and the
  // comparisons below also fail if any other word is found.
  const auto words_of = [](const char* typed) {
    std::set<std::string> words;
    for (TAVRIN_ULONG e : tavrin::host::FindTypedSenses(typed).senses) {
      words.insert(std::string(tavrin::kb::WordOf(e)));
    }
    return words;
  };
  EXPECT_EQ(words_of("　医生 "), std::set<std::string>{"医生"});
  EXPECT_EQ(words_of("５月"), std::set<std::string>{"5月"});
  // The number of irregular forms tells whether traditional spellings were added; with fewer,
  // these two checks are passed over rather than failed.
  if (tavrin::kb::GetCounts().irregular_forms > 10000) {  // built with OpenCC
    EXPECT_EQ(words_of("醫生"), std::set<std::string>{"医生"});
    EXPECT_EQ(words_of("護士"), std::set<std::string>{"护士"});
  }
}

}  // namespace
