// The full WordNet 3.0 database from /usr/share/wordnet, imported once and
// loaded by the knowledge-base library: facts a user would check first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "import_command.h"
#include "precomputed_scorer.h"
#include "pair_reader.h"
#include "run_cli.h"
#include "tavrin_kb.h"
#include "scratch_dir.h"
#include "tavrin_tuning.h"
#include "word_lookup.h"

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

// The synonym group of every entry that has one; an entry without is a
// synset of its own.
std::vector<long> SynsetOfEntries() {
  std::vector<long> synset(tavrin::kb::GetCounts().entries, -1);
  long next = 0;
  for (const auto& group : tavrin::kb::SynonymGroups()) {
    for (TAVRIN_ULONG e : group) synset[e] = next;
    ++next;
  }
  for (long& s : synset) {
    if (s < 0) s = next++;
  }
  return synset;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Two entries score 1 against each other, as against themselves, when their
// definitions are equal; so only entries of one synset may share one.
TEST_F(WordNetImport, EverySynsetHasADefinitionOfItsOwn) {
  const std::vector<long> synset = SynsetOfEntries();
  std::unordered_map<std::string, long> owner;
  std::size_t shared = 0;
  std::string example;
  for (TAVRIN_ULONG e = 0; e < synset.size(); ++e) {
    auto [it, fresh] = owner.emplace(tavrin::kb::DefinitionText(e), synset[e]);
    if (!fresh && it->second != synset[e]) {
      if (shared++ == 0) example = std::string(tavrin::kb::WordOf(e)) + ": " + it->first;
    }
  }
  EXPECT_EQ(shared, 0u) << "first: " << example;
  EXPECT_GT(owner.size(), 117000u);
}

TEST_F(WordNetImport, AntonymsScoreFarBelowSynonyms) {
  const tavrin::Tuning t;
  CTAVRIN_WS_API ws;
  std::vector<double> scores;
  for (const auto& [a, b] : tavrin::kb::AntonymPairs()) {
    const double score =
        ws.CountWS(a, b, t.alpha, t.w_class, t.w_frame, t.w_def, t.bonus);
    ASSERT_LT(score, 1.0) << tavrin::kb::WordOf(a) << "/"
                          << tavrin::kb::WordOf(b);
    scores.push_back(score);
  }
  ASSERT_GT(scores.size(), 3000u);
  // Two root-only concepts under poles of their own: four steps apart when
  // the two sides are co-hyponyms, as most are.
  EXPECT_LT(Median(scores), 0.25);
}

// What a user sees first: `tavrin-ws neighbors WORD -k 10`.
struct NeighborLine {
  double score;
  std::string entry;
  std::string query_sense;
};

std::vector<NeighborLine> Neighbors(const std::string& kb,
                                    const std::string& word) {
  std::istringstream in;
  std::ostringstream out, err;
  tavrin::tools::ws::Environment env;
  const int status = tavrin::tools::ws::RunCli(
      {"neighbors", "--kb", kb, word, "-k", "10"}, env, in, out, err);
  EXPECT_EQ(status, 0) << err.str();
  std::vector<NeighborLine> lines;
  std::istringstream text(out.str());
  std::string score, entry, pos, query;
  while (std::getline(text, score, '\t') && std::getline(text, entry, '\t') &&
         std::getline(text, pos, '\t') && std::getline(text, query)) {
    lines.push_back({std::stod(score), entry, query});
  }
  return lines;
}

TEST_F(WordNetImport, NeighborsOfCommonWordsAreCloseWordsInScoreOrder) {
  const std::vector<long> synset = SynsetOfEntries();
  auto entry_of = [](const std::string& name) {
    const std::size_t at = name.rfind('@');
    const std::vector<TAVRIN_ULONG> senses =
        tavrin::kb::FindEntries(name.substr(0, at));
    return senses.at(std::stoul(name.substr(at + 1)) - 1);
  };
  const struct {
    const char* word;
    std::vector<const char*> expected;  // each among the first ten
  } cases[] = {
      {"dog", {"domestic_dog@1", "lapdog@1"}},
      {"coffee", {"mocha_coffee@1", "decaf@1"}},
      {"run", {"lope@3", "scamper@2"}},
      {"happy", {"blissful@1", "laughing@1"}},
  };
  const std::string kb = (*scratch_ / "wordnet.kb").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const std::vector<NeighborLine> lines = Neighbors(kb, c.word);
    ASSERT_EQ(lines.size(), 10u);
    for (const char* want : c.expected) {
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                              [&](const NeighborLine& l) { return l.entry == want; }))
          << want;
    }
    // Equal scores come from the synonyms of one sense of the word, or from
    // two entries that happen to score alike: no run of unrelated entries
    // tied at one score and listed in dictionary order.
    std::map<std::pair<double, std::string>, std::set<long>> synsets_at;
    for (const NeighborLine& l : lines) {
      EXPECT_EQ(l.entry.rfind(std::string(c.word) + "@", 0), std::string::npos)
          << "the word's own sense " << l.entry;
      synsets_at[{l.score, l.query_sense}].insert(synset[entry_of(l.entry)]);
    }
    for (const auto& [key, synsets] : synsets_at) {
      EXPECT_LE(synsets.size(), 2u)
          << synsets.size() << " synsets tie at " << key.first << " through "
          << key.second;
    }
  }
}

// `tavrin-ws senses bank`: WordNet 3.0's ten noun and eight verb senses of
// "bank" in its order, each with its gloss and its synset's name; and a
// name typed as a word.
TEST_F(WordNetImport, SensesOfAWordInWordNetsOrderWithTheirNames) {
  const std::string kb = (*scratch_ / "wordnet.kb").string();
  auto run = [&](std::vector<std::string> args) {
    std::istringstream in;
    std::ostringstream out, err;
    tavrin::tools::ws::Environment env;
    args.insert(args.begin(), {"--kb", kb});
    EXPECT_EQ(tavrin::tools::ws::RunCli(args, env, in, out, err), 0)
        << err.str();
    return out.str();
  };
  std::istringstream lines(run({"senses", "bank"}));
  std::vector<std::string> senses, names, parts;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '\t') continue;
    std::istringstream fields(line);
    std::string sense, name, pos, gloss;
    std::getline(fields, sense, '\t');
    std::getline(fields, name, '\t');
    std::getline(fields, pos, '\t');
    std::getline(fields, gloss);
    EXPECT_FALSE(gloss.empty()) << line;
    senses.push_back(sense);
    names.push_back(name);
    parts.push_back(pos);
  }
  ASSERT_EQ(senses.size(), 18u);
  for (std::size_t i = 0; i < senses.size(); ++i) {
    EXPECT_EQ(senses[i], "bank@" + std::to_string(i + 1));
    EXPECT_EQ(parts[i], i < 10 ? "n" : "v");
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "bank.n.01", "depository_financial_institution.n.01",
                       "bank.n.03", "bank.n.04", "bank.n.05", "bank.n.06",
                       "bank.n.07", "savings_bank.n.02", "bank.n.09",
                       "bank.n.10", "bank.v.01", "bank.v.02", "bank.v.03",
                       "bank.v.04", "bank.v.05", "deposit.v.02", "bank.v.07",
                       "trust.v.01"}));
  EXPECT_EQ(run({"sim", "dog.n.01", "domestic_dog"}),
            "1.000000\tdog@1\tdomestic_dog@1\n");
}

// Words as people type them reach WordNet's lemmas through the import's
// word forms (exception lists, suffix rules, '_' between words).
TEST_F(WordNetImport, TypedWordsReachTheirLemmas) {
  struct Case {
    const char* typed;
    const char* word;  // of every sense found
    const char* pos;   // of the first sense found
  };
  const Case cases[] = {
      {"Car", "car", "n"},         {"cars", "car", "n"},
      {"children", "child", "n"},  {"ice cream", "ice_cream", "n"},
      {"ice-cream", "ice_cream", "n"}, {"cat@1", "cat", "n"},
      {"FBI", "fbi", "n"},         {"Jerusalem", "jerusalem", "n"},
      {"media", "medium", "n"},    {"geese", "goose", "n"},
      {"defeating", "defeat", "v"}, {"ran", "run", "v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const tavrin::host::TypedSenses found =
        tavrin::host::FindTypedSenses(c.typed);
    ASSERT_FALSE(found.senses.empty()) << found.error;
    for (TAVRIN_ULONG e : found.senses) {
      EXPECT_EQ(tavrin::kb::WordOf(e), c.word);
    }
    EXPECT_EQ(tavrin::kb::PosOf(found.senses[0]), c.pos);
  }
  // A word that is also an inflection keeps both readings, its own first:
  // "frozen" is an adjective and a form of "freeze", "better" an adverb
  // and a form of "well".
  const struct {
    const char* typed;
    std::vector<std::pair<std::string, std::string>> words;  // word, pos
  } readings[] = {
      {"frozen", {{"frozen", "adj"}, {"freeze", "v"}}},
      {"better#r", {{"better", "adv"}, {"well", "adv"}}},
  };
  for (const auto& r : readings) {
    SCOPED_TRACE(r.typed);
    std::vector<std::pair<std::string, std::string>> seen;
    for (TAVRIN_ULONG e : tavrin::host::FindTypedSenses(r.typed).senses) {
      std::pair<std::string, std::string> word{tavrin::kb::WordOf(e),
                                               tavrin::kb::PosOf(e)};
      if (seen.empty() || seen.back() != word) seen.push_back(word);
    }
    EXPECT_EQ(seen, r.words);
  }
  EXPECT_EQ(tavrin::host::FindTypedSenses("cat@1").senses,
            std::vector<TAVRIN_ULONG>{tavrin::kb::FindEntries("cat")[0]});
  // Parts of speech as the import spells them.
  for (TAVRIN_ULONG e : tavrin::host::FindTypedSenses("cat#n").senses) {
    EXPECT_EQ(tavrin::kb::PosOf(e), "n");
  }
  for (TAVRIN_ULONG e : tavrin::host::FindTypedSenses("cat#v").senses) {
    EXPECT_EQ(tavrin::kb::PosOf(e), "v");
  }
  EXPECT_EQ(tavrin::host::FindTypedSenses("cat#v").senses.size(), 2u);
}

// The precomputed scorer against CountWS, bit for bit, on `pairs`; the
// number of pairs that differ (the first few are reported).
std::size_t EngineDifferences(
    const std::vector<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>>& pairs) {
  const tavrin::host::PrecomputedScorer engine;
  CTAVRIN_WS_API ws;
  const tavrin::Tuning t;
  std::size_t differ = 0;
  for (const auto& [a, b] : pairs) {
    const double library =
        ws.CountWS(a, b, t.alpha, t.w_class, t.w_frame, t.w_def, t.bonus);
    const double precomputed = engine.Score(a, b, t);
    if (std::memcmp(&library, &precomputed, sizeof library) != 0 &&
        ++differ <= 5) {
      ADD_FAILURE() << "entries " << a << " and " << b << ": CountWS "
                    << library << ", precomputed " << precomputed;
    }
  }
  return differ;
}

// One word against every entry, as neighbors scans, and random pairs (a
// million; fewer in the sanitizer builds, which run every test slower).
TEST_F(WordNetImport, BothEnginesGiveTheSameScores) {
  const TAVRIN_ULONG n = DisApi.GetUnitNum();
  std::vector<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>> pairs;
  for (TAVRIN_ULONG sense : tavrin::kb::FindEntries("dog")) {
    for (TAVRIN_ULONG e = 0; e < n; ++e) pairs.push_back({sense, e});
  }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr std::size_t kRandomPairs = 100000;
#else
  constexpr std::size_t kRandomPairs = 1000000;
#endif
  std::mt19937 random(24);
  std::uniform_int_distribution<TAVRIN_ULONG> entry(0, n - 1);
  for (std::size_t i = 0; i < kRandomPairs; ++i) {
    pairs.push_back({entry(random), entry(random)});
  }
  EXPECT_EQ(EngineDifferences(pairs), 0u) << "of " << pairs.size();
}

// A rated dataset from the folder TAVRIN_DATASETS names, read as `eval`
// reads it; empty when the variable names no folder holding it.
std::optional<std::vector<tavrin::host::RatedPair>> RatedDataset(
    const char* name) {
  const char* dir = std::getenv("TAVRIN_DATASETS");
  if (!dir || !fs::exists(fs::path(dir) / name)) return std::nullopt;
  std::ifstream in(fs::path(dir) / name);
  std::vector<tavrin::host::RatedPair> pairs;
  const auto read = tavrin::host::ReadRatedPairs(in, name, &pairs);
  EXPECT_TRUE(read.ok) << read.message;
  return pairs;
}

// The rated datasets are not part of the project; point TAVRIN_DATASETS at
// a folder holding simlex999.tsv, simverb3500.tsv and men3000.tsv (word,
// word, rating, header line first) to check their pairs.
TEST_F(WordNetImport, RatedPairsScoreOneOnlyAsSynonymsAndAntonymsLow) {
  if (!RatedDataset("simlex999.tsv")) {
    GTEST_SKIP() << "TAVRIN_DATASETS names no folder with the rated sets";
  }
  const std::vector<long> synset = SynsetOfEntries();
  std::set<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>> antonyms;
  for (const auto& [a, b] : tavrin::kb::AntonymPairs()) {
    antonyms.insert({a, b});
    antonyms.insert({b, a});
  }
  for (const char* name : {"simlex999.tsv", "simverb3500.tsv", "men3000.tsv"}) {
    SCOPED_TRACE(name);
    const auto rated = RatedDataset(name);
    ASSERT_TRUE(rated.has_value());
    std::vector<double> all, opposite;
    std::size_t pairs = 0;
    for (const tavrin::host::RatedPair& pair : *rated) {
      const std::string& a = pair.word1;
      const std::string& b = pair.word2;
      const std::vector<TAVRIN_ULONG> first = tavrin::kb::FindEntries(a);
      const std::vector<TAVRIN_ULONG> second = tavrin::kb::FindEntries(b);
      if (first.empty() || second.empty()) continue;
      ++pairs;
      bool share = false, antonym = false;
      for (TAVRIN_ULONG x : first) {
        for (TAVRIN_ULONG y : second) {
          share |= synset[x] == synset[y];
          antonym |= antonyms.count({x, y}) != 0;
        }
      }
      const double score = Sim(a.c_str(), b.c_str());
      all.push_back(score);
      if (antonym) opposite.push_back(score);
      if (score == 1.0) {
        EXPECT_TRUE(share) << a << "/" << b << " scores 1";
      }
    }
    EXPECT_GT(pairs, 900u);
    if (std::string(name) == "simlex999.tsv") {
      ASSERT_GT(opposite.size(), 10u);
      EXPECT_LT(Median(opposite), Median(all));
    }
  }
}

// Every pair of senses of every SimLex-999 pair.
TEST_F(WordNetImport, RatedPairsSensePairsScoreAlikeOnBothEngines) {
  const auto rated = RatedDataset("simlex999.tsv");
  if (!rated) {
    GTEST_SKIP() << "TAVRIN_DATASETS names no folder with the rated sets";
  }
  std::vector<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>> pairs;
  for (const tavrin::host::RatedPair& pair : *rated) {
    for (TAVRIN_ULONG a : tavrin::kb::FindEntries(pair.word1)) {
      for (TAVRIN_ULONG b : tavrin::kb::FindEntries(pair.word2)) {
        pairs.push_back({a, b});
      }
    }
  }
  ASSERT_GT(pairs.size(), 10000u);
  EXPECT_EQ(EngineDifferences(pairs), 0u) << "of " << pairs.size();
}

}  // namespace

namespace {

// Every WordSim-353 word that WordNet has is found as the dataset spells it
// (capitals, plurals, inflected verbs, collocations with spaces); the one
// word left, Maradona, is in no index of the database.
TEST_F(WordNetImport, RatedPairsOfWordSim353AreAllFoundButWhatWordNetLacks) {
  const auto rated = RatedDataset("ws353_all.tsv");
  if (!rated) {
    GTEST_SKIP() << "TAVRIN_DATASETS names no folder with the rated sets";
  }
  std::set<std::string> missing;
  std::size_t pairs = 0;
  for (const tavrin::host::RatedPair& pair : *rated) {
    ++pairs;
    for (const std::string& word : {pair.word1, pair.word2}) {
      if (tavrin::host::FindTypedSenses(word).senses.empty()) {
        missing.insert(word);
      }
    }
  }
  EXPECT_EQ(pairs, 353u);
  EXPECT_EQ(missing, std::set<std::string>{"Maradona"});
  for (const char* index : {"index.noun", "index.verb", "index.adj",
                            "index.adv"}) {
    std::ifstream file(fs::path(kWordNetDir) / index);
    std::string entry;
    while (std::getline(file, entry)) {
      EXPECT_NE(entry.rfind("maradona ", 0), 0u) << index;
    }
  }
}

}  // namespace
