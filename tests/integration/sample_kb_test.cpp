// Facts about the bundled sample knowledge base that users and the host tools
// rely on: it loads, it is as large as promised, every name the similarity
// library looks up is declared, the declared relations are answerable through
// the synset index, and the score orders pairs the way the data was written
// to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "tavrin_kb.h"
#include "scratch_dir.h"
#include "tavrin_tuning.h"

namespace {

namespace kb = tavrin::kb;

constexpr TAVRIN_ULONG kNoEntry = 0xFFFFFFFFu;

class SampleKbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kb::Status status = kb::LoadFile(TAVRIN_SAMPLE_KB);
    loaded_ = status.ok;
    load_message_ = status.message;
  }
  void SetUp() override { ASSERT_TRUE(loaded_) << load_message_; }

  static bool loaded_;
  static std::string load_message_;
};
bool SampleKbTest::loaded_ = false;
std::string SampleKbTest::load_message_;

// Entry number of the n-th sense (from 1, in file order) of a word, or
// kNoEntry after recording a failure.
TAVRIN_ULONG Sense(std::string_view word, std::size_t n = 1) {
  std::vector<TAVRIN_ULONG> entries = kb::FindEntries(word);
  if (n == 0 || n > entries.size()) {
    ADD_FAILURE() << "word '" << word << "' has " << entries.size()
                  << " senses, sense " << n << " asked for";
    return kNoEntry;
  }
  return entries[n - 1];
}

unsigned short Code(const char* gbk_name) {
  std::string buffer(gbk_name);
  return TaxApi.Get_Sememe_Code(buffer.data());
}

bool HasPair(const std::vector<kb::EntryPair>& pairs, TAVRIN_ULONG a,
             TAVRIN_ULONG b) {
  return std::any_of(pairs.begin(), pairs.end(), [&](const kb::EntryPair& p) {
    return (p.first == a && p.second == b) || (p.first == b && p.second == a);
  });
}

bool IsAscii(std::string_view word) {
  return std::all_of(word.begin(), word.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST_F(SampleKbTest, CountsReachTheMinimumsInBothLanguages) {
  // A warning would mean a name that the similarity library cannot look up.
  EXPECT_TRUE(kb::LoadWarnings().empty()) << kb::LoadWarnings().front();
  kb::Counts counts = kb::GetCounts();
  EXPECT_GE(counts.concepts, 150u);
  EXPECT_GE(counts.entries, 300u);
  EXPECT_GE(counts.frames, 5u);
  EXPECT_GE(counts.synonym_groups, 50u);
  EXPECT_GE(counts.antonym_pairs, 10u);
  EXPECT_GE(counts.converse_pairs, 4u);
  EXPECT_LT(counts.words, counts.entries) << "some words have several senses";
  EXPECT_EQ(DisApi.GetUnitNum(), counts.entries);

  std::size_t english = 0;
  std::size_t chinese = 0;
  for (TAVRIN_ULONG e = 0; e < counts.entries; ++e) {
    (IsAscii(kb::WordOf(e)) ? english : chinese) += 1;
  }
  EXPECT_GE(english, 150u);
  EXPECT_GE(chinese, 150u);
}

// The score asks for these by name; an undeclared one would silently turn
// its test off.
TEST_F(SampleKbTest, DeclaresEveryNameTheScoreLooksUp) {
  struct Name {
    const char* gbk;
    const char* utf8;
  };
  const Name kNames[] = {
      {"agent", "agent"},
      {"experiencer", "experiencer"},
      {"relevant", "relevant"},
      {"existent", "existent"},
      {"patient", "patient"},
      {"target", "target"},
      {"content", "content"},
      {"partner", "partner"},
      {"PatientProduct", "PatientProduct"},
      {"PatientContent", "PatientContent"},
      {"CoEvent", "CoEvent"},
      {"MaterialOf", "MaterialOf"},
      {"adjunct", "adjunct"},
      {"neg|\xB7\xF1", "neg|\xE5\x90\xA6"},
  };
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.utf8);
    unsigned short code = Code(name.gbk);
    ASSERT_NE(code, kb::kUnknownCode);
    EXPECT_EQ(kb::NameOf(code), name.utf8);
  }
}

TEST_F(SampleKbTest, SensesOfAWordComeInFileOrder) {
  struct Case {
    const char* word;
    std::size_t sense;
    const char* pos;
    const char* concept;  // main concept of the definition
  };
  const Case kCases[] = {
      {"bank", 1, "n", "shore"},      {"bank", 2, "n", "bank"},
      {"cook", 1, "n", "human"},      {"cook", 2, "v", "cook"},
      {"old", 1, "adj", "aged"},      {"old", 2, "adj", "worn"},
      {"借", 1, "v", "lend"},         {"借", 2, "v", "borrow"},
      {"看", 1, "v", "read"},         {"看", 2, "v", "see"},
      {"be born", 1, "v", "be-born"}, {"dog", 1, "n", "dog"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.word) + "@" + std::to_string(c.sense));
    TAVRIN_ULONG e = Sense(c.word, c.sense);
    ASSERT_NE(e, kNoEntry);
    EXPECT_EQ(kb::WordOf(e), c.word);
    EXPECT_EQ(kb::PosOf(e), c.pos);
    EXPECT_EQ(DicApi.Get_DEF(e)->Node[0].Sememe, Code(c.concept));
  }
  EXPECT_EQ(kb::FindEntries("bank").size(), 2u);
  EXPECT_EQ(kb::FindEntries("dog").size(), 1u);
  EXPECT_TRUE(kb::FindEntries("no-such-word").empty());
}

TEST_F(SampleKbTest, DeclaresTheRelationsUsersAskAbout) {
  // The members of the group holding `e`; empty when none does.
  auto group_of = [](TAVRIN_ULONG e) {
    for (const kb::EntryList g : kb::SynonymGroups()) {
      if (std::find(g.begin(), g.end(), e) != g.end()) {
        return std::vector<TAVRIN_ULONG>(g.begin(), g.end());
      }
    }
    return std::vector<TAVRIN_ULONG>();
  };
  EXPECT_EQ(group_of(Sense("dog")),
            (std::vector<TAVRIN_ULONG>{Sense("dog"), Sense("狗"), Sense("犬")}));
  EXPECT_EQ(group_of(Sense("car")).size(), 4u);
  EXPECT_EQ(group_of(Sense("老人")), std::vector<TAVRIN_ULONG>());

  const auto& antonyms = kb::AntonymPairs();
  const auto& converses = kb::ConversePairs();
  EXPECT_TRUE(HasPair(antonyms, Sense("hot"), Sense("cold")));
  EXPECT_TRUE(HasPair(antonyms, Sense("热"), Sense("冷")));
  EXPECT_TRUE(HasPair(antonyms, Sense("old", 1), Sense("young")));
  EXPECT_TRUE(HasPair(antonyms, Sense("new"), Sense("old", 2)));
  EXPECT_TRUE(HasPair(converses, Sense("buy"), Sense("sell")));
  EXPECT_TRUE(HasPair(converses, Sense("借", 1), Sense("借", 2)));
  EXPECT_FALSE(HasPair(antonyms, Sense("buy"), Sense("sell")));
  EXPECT_FALSE(HasPair(converses, Sense("hot"), Sense("cold")));
  EXPECT_FALSE(HasPair(antonyms, Sense("hot"), Sense("冷")));
}

// The synset index keeps one number per entry and relation, and answers a
// pair relation only for entries defined by their concept alone.
TEST_F(SampleKbTest, EveryRelationIsRepresentableInTheIndex) {
  std::vector<int> in_group(DisApi.GetUnitNum(), 0);
  for (const kb::EntryList g : kb::SynonymGroups()) {
    EXPECT_GE(g.size, 2u);
    for (TAVRIN_ULONG e : g) {
      EXPECT_EQ(++in_group[e], 1) << kb::WordOf(e) << " in two groups";
    }
  }
  for (const auto* pairs : {&kb::AntonymPairs(), &kb::ConversePairs()}) {
    std::vector<int> in_pair(DisApi.GetUnitNum(), 0);
    for (const kb::EntryPair& p : *pairs) {
      for (TAVRIN_ULONG e : {p.first, p.second}) {
        EXPECT_EQ(++in_pair[e], 1) << kb::WordOf(e) << " in two pairs";
        EXPECT_EQ(DicApi.Get_DEF(e)->NodeNum, 1)
            << kb::WordOf(e) << " = " << kb::DefinitionText(e);
      }
    }
  }
}

TEST_F(SampleKbTest, SynsetIndexAnswersTheDeclaredRelations) {
  const tavrin::testing::ScratchDir scratch;
  const tavrin::testing::CurrentDirectory in_scratch(scratch.path());

  std::vector<std::string> warnings;
  kb::Status status = kb::WriteSynsetIndex("Tavrin_Synset.idx", &warnings);
  ASSERT_TRUE(status.ok) << status.message;
  EXPECT_TRUE(warnings.empty()) << warnings.front();

  CTAVRIN_WS_API ws;
  ASSERT_TRUE(ws.Initial_SynsetIdx());
  struct Case {
    const char* a;
    std::size_t sense_a;
    const char* b;
    std::size_t sense_b;
    unsigned short relation;
    bool expected;
  };
  const Case kCases[] = {
      {"dog", 1, "狗", 1, REL_SYNSET, true},
      {"狗", 1, "犬", 1, REL_SYNSET, true},
      {"dog", 1, "cat", 1, REL_SYNSET, false},
      {"bank", 1, "河岸", 1, REL_SYNSET, true},
      {"bank", 2, "河岸", 1, REL_SYNSET, false},
      {"hot", 1, "cold", 1, REL_PAIR_A, true},
      {"cold", 1, "hot", 1, REL_PAIR_A, true},
      {"hot", 1, "冷", 1, REL_PAIR_A, false},
      {"hot", 1, "cold", 1, REL_PAIR_B, false},
      {"healthy", 1, "unhealthy", 1, REL_PAIR_A, false},
      {"buy", 1, "sell", 1, REL_PAIR_B, true},
      {"借", 1, "借", 2, REL_PAIR_B, true},
      {"buy", 1, "sell", 1, REL_PAIR_A, false},
      {"buy", 1, "buy", 1, REL_PAIR_B, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(ws.Judge_Relation(Sense(c.a, c.sense_a), Sense(c.b, c.sense_b),
                                c.relation),
              c.expected);
  }
}

// The defaults of tavrin-ws: fractions summing exactly to 1, so that an
// entry scores 1 with itself.
using Tuning = tavrin::Tuning;

double Score(CTAVRIN_WS_API& ws, TAVRIN_ULONG a, TAVRIN_ULONG b) {
  const Tuning t;
  return ws.CountWS(a, b, t.alpha, t.w_class, t.w_frame, t.w_def, t.bonus);
}

// A definition that hangs equal sub-trees under a doer role and a done-to
// role forms a role pair with itself and would score 0.35 here.
TEST_F(SampleKbTest, EveryEntryScoresOneWithItself) {
  CTAVRIN_WS_API ws;
  for (TAVRIN_ULONG e = 0; e < DisApi.GetUnitNum(); ++e) {
    EXPECT_EQ(Score(ws, e, e), 1.0)
        << kb::WordOf(e) << " = " << kb::DefinitionText(e);
  }
}

TEST_F(SampleKbTest, SynonymsScoreLikeTheWordItself) {
  CTAVRIN_WS_API ws;
  for (const auto& group : kb::SynonymGroups()) {
    for (TAVRIN_ULONG e : group) {
      EXPECT_EQ(Score(ws, group.front(), e), 1.0)
          << kb::WordOf(group.front()) << " / " << kb::WordOf(e);
    }
  }
}

// Each row: the first pair scores above the second. The words are picked so
// that each row turns on one branch of the score.
TEST_F(SampleKbTest, ClosePairsScoreAboveFarPairs) {
  struct Pair {
    const char* a;
    const char* b;
  };
  struct Case {
    Pair close;
    Pair far;
    const char* why;
  };
  const Case kCases[] = {
      {{"dog", "狗"}, {"dog", "cat"}, "synonyms above siblings"},
      {{"dog", "cat"}, {"dog", "eagle"}, "common hypernym nearer"},
      {{"dog", "eagle"}, {"dog", "human"}, "common hypernym nearer"},
      {{"dog", "cat"}, {"dog", "table"}, "whole frame above none"},
      {{"dog", "table"}, {"dog", "hot"}, "some common hypernym above none"},
      {{"car", "bus"}, {"car", "knife"}, "common hypernym nearer"},
      {{"run", "walk"}, {"run", "eat"}, "common hypernym nearer"},
      {{"hot", "warm"}, {"hot", "big"}, "no frames: taxonomy alone"},
      {{"hot", "big"}, {"hot", "day"}, "some common hypernym above none"},
      {{"doctor", "nurse"}, {"doctor", "patient"}, "role pair damped"},
      {{"doctor", "person"}, {"doctor", "patient"}, "role pair damped"},
      {{"patient", "person"}, {"doctor", "patient"}, "role pair damped"},
      {{"employer", "worker"}, {"employer", "employee"}, "role pair damped"},
      {{"teacher", "person"}, {"teacher", "student"}, "embedded role pair"},
      {{"healthy", "well"}, {"healthy", "unhealthy"}, "negation damped"},
      {{"like", "喜欢"}, {"like", "dislike"}, "negation damped"},
      {{"acquaintance", "person"}, {"acquaintance", "stranger"},
       "negation one level down damped"},
      {{"meal", "fork"}, {"meal", "table"}, "shared CoEvent"},
      {{"meal", "eat"}, {"meal", "sleep"}, "CoEvent meets main concept"},
      {{"flour", "bread"}, {"flour", "stone"}, "MaterialOf meets bread"},
      {{"paper", "book"}, {"paper", "stone"}, "MaterialOf meets book"},
      {{"ticket", "travel"}, {"ticket", "eat"}, "CoEvent meets main concept"},
  };
  CTAVRIN_WS_API ws;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.close.a) + "/" + c.close.b + " vs " +
                 c.far.a + "/" + c.far.b + ": " + c.why);
    EXPECT_GT(Score(ws, Sense(c.close.a), Sense(c.close.b)),
              Score(ws, Sense(c.far.a), Sense(c.far.b)));
  }
}

// The damping factors are visible on the data: a role pair keeps 0.35 of
// what the same two entries would score without it, a negation pair 0.3.
TEST_F(SampleKbTest, DampedPairsKeepTheirFactorOfTheUndampedScore) {
  const Tuning t;
  CTAVRIN_WS_API ws;
  // doctor = human (agent: cure), patient = human (patient: cure): the roots
  // agree and nothing else does, and neither definition matches the other.
  const double role_undamped =
      1.0 * t.w_def * 2 / (2 + 2) + (double{t.w_class} + t.w_frame);
  EXPECT_DOUBLE_EQ(Score(ws, Sense("doctor"), Sense("patient")),
                   role_undamped * 0.35);
  // healthy = healthy, unhealthy = healthy (adjunct: neg|否): the root
  // agrees, and healthy matches the more specific unhealthy.
  const double negation_undamped =
      1.0 * t.w_def * 2 / (1 + 2) + (double{t.w_class} + t.w_frame + t.bonus);
  EXPECT_DOUBLE_EQ(Score(ws, Sense("healthy"), Sense("unhealthy")),
                   negation_undamped * 0.3);
}

}  // namespace
