// The full WordNet 3.0 database from /usr/share/wordnet, imported once and
// loaded by the knowledge-base library: facts a user would check first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "import_command.h"
#include "tavrin_kb.h"
#include "scratch_dir.h"
#include "tavrin_tuning.h"

namespace {

namespace fs = std::filesystem;

constexpr char kWordNetDir[] = "/usr/share/wordnet";

class WordNetImport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(fs::path(kWordNetDir) / "data.noun")) return;
    scratch_dir_ = new tavrin::testing::ScratchDir;
    scratch_ = new fs::path(scratch_dir_->path());
    const std::string kb = (*scratch_ / "wordnet.kb").string();
    std::ostringstream out, err;
    import_status_ = tavrin::tools::wordnet::RunImportWordnet(
        {kWordNetDir, "-o", kb}, out, err);
    import_message_ = new std::string(err.str());
    if (import_status_ != 0) return;
    const tavrin::kb::Status loaded = tavrin::kb::LoadFile(kb);
    *import_message_ = loaded.message;
    loaded_ = loaded.ok;
  }
  static void TearDownTestSuite() {
    delete scratch_dir_;
    scratch_dir_ = nullptr;
    delete scratch_;
    delete import_message_;
    scratch_ = nullptr;
    import_message_ = nullptr;
  }
  void SetUp() override {
    if (!scratch_) GTEST_SKIP() << "no WordNet database in " << kWordNetDir;
    ASSERT_EQ(import_status_, 0) << *import_message_;
    ASSERT_TRUE(loaded_) << *import_message_;
  }

  // Entries of a word with a given part of speech.
  static std::vector<TAVRIN_ULONG> Senses(const char* word, const char* pos) {
    std::vector<TAVRIN_ULONG> senses;
    for (TAVRIN_ULONG e : tavrin::kb::FindEntries(word)) {
      if (tavrin::kb::PosOf(e) == pos) senses.push_back(e);
    }
    return senses;
  }

  // What `tavrin-ws sim` reports: the best score over the two words' senses,
  // with the tuning the command uses by default.
  static double Sim(const char* a, const char* b) {
    const tavrin::Tuning t;
    CTAVRIN_WS_API ws;
    double best = -1;
    for (TAVRIN_ULONG x : tavrin::kb::FindEntries(a)) {
      for (TAVRIN_ULONG y : tavrin::kb::FindEntries(b)) {
        best = std::max(best, ws.CountWS(x, y, t.alpha, t.w_class, t.w_frame,
                                         t.w_def, t.bonus));
      }
    }
    return best;
  }

  static tavrin::testing::ScratchDir* scratch_dir_;
  static fs::path* scratch_;
  static int import_status_;
  static std::string* import_message_;
  static bool loaded_;
};

tavrin::testing::ScratchDir* WordNetImport::scratch_dir_ = nullptr;
fs::path* WordNetImport::scratch_ = nullptr;
int WordNetImport::import_status_ = -1;
std::string* WordNetImport::import_message_ = nullptr;
bool WordNetImport::loaded_ = false;

TEST_F(WordNetImport, CountsStayWithinTheRecordLimits) {
  const tavrin::kb::Counts counts = tavrin::kb::GetCounts();
  // Every lemma of every synset, once per synset.
  EXPECT_EQ(counts.entries, 206941u);
  EXPECT_GT(counts.words, 140000u);
  EXPECT_LE(counts.concepts + counts.roles, 65534u);
  // Every synset with hyponyms (about 28,000 of them) and more.
  EXPECT_GT(counts.concepts, 28000u);
  EXPECT_EQ(counts.frames, counts.concepts);
  EXPECT_GT(counts.synonym_groups, 50000u);
  EXPECT_GT(counts.antonym_pairs, 3000u);

  CTAVRIN_API_TAX tax;
  unsigned short path[HYPERNYM_PATH_MAX];
  for (unsigned code = 0; code < counts.concepts + counts.roles; ++code) {
    tax.Get_HypernymPath(static_cast<unsigned short>(code), path);
    const unsigned short* end =
        std::find(path, path + HYPERNYM_PATH_MAX, PATH_END);
    ASSERT_LT(end - path, HYPERNYM_PATH_MAX) << "code " << code;
  }
}

TEST_F(WordNetImport, SynonymsShareAGroupAndAntonymsArePairs) {
  // car, auto, automobile, machine, motorcar: sense 1 of car.
  const TAVRIN_ULONG car = Senses("car", "n").at(0);
  const TAVRIN_ULONG automobile = Senses("automobile", "n").at(0);
  bool together = false;
  for (const auto& group : tavrin::kb::SynonymGroups()) {
    together |= std::count(group.begin(), group.end(), car) &&
                std::count(group.begin(), group.end(), automobile);
  }
  EXPECT_TRUE(together);

  const std::vector<TAVRIN_ULONG> hot = Senses("hot", "adj");
  const std::vector<TAVRIN_ULONG> cold = Senses("cold", "adj");
  bool paired = false;
  for (const auto& [a, b] : tavrin::kb::AntonymPairs()) {
    paired |= (a == hot.at(0) && b == cold.at(0)) ||
              (a == cold.at(0) && b == hot.at(0));
  }
  EXPECT_TRUE(paired);

  // Through the synset index, as `tavrin-ws rel` asks.
  std::vector<std::string> warnings;
  tavrin::kb::Status written;
  CTAVRIN_WS_API ws;
  bool index_loaded = false;
  {
    const tavrin::testing::CurrentDirectory in_scratch(*scratch_);
    written = tavrin::kb::WriteSynsetIndex("Tavrin_Synset.idx", &warnings);
    index_loaded = ws.Initial_SynsetIdx();
  }
  ASSERT_TRUE(written.ok) << written.message;
  // Every pair member has a root-only definition.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  ASSERT_TRUE(index_loaded);
  EXPECT_TRUE(ws.Judge_Relation(car, automobile, REL_SYNSET));
  EXPECT_TRUE(ws.Judge_Relation(hot.at(0), cold.at(0), REL_PAIR_A));
  EXPECT_FALSE(ws.Judge_Relation(car, hot.at(0), REL_SYNSET));
}

TEST_F(WordNetImport, CloserPairsScoreHigher) {
  const char* close[][2] = {
      {"car", "automobile"}, {"gem", "jewel"}, {"coast", "shore"}};
  const char* far[][2] = {
      {"rooster", "voyage"}, {"noon", "string"}, {"chord", "smile"}};
  for (const auto& c : close) {
    for (const auto& f : far) {
      EXPECT_GT(Sim(c[0], c[1]), Sim(f[0], f[1]))
          << c[0] << "/" << c[1] << " against " << f[0] << "/" << f[1];
    }
  }
  EXPECT_DOUBLE_EQ(Sim("car", "automobile"), 1.0);
}

}  // namespace
