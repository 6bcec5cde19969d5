// Base forms of inflected words: the word itself, then the exception list,
// then the suffix rules of its part of speech, keeping only lemmas the index
// holds, in an order that does not depend on how the lists were given.
#include "morphology.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tavrin::tools::wordnet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A database with only what Morphology reads: the index lemmas and the
// exception lists. Each lemma gets an offset of its own so that lines can
// be told apart.
Database MorphologyDatabase(
    const std::vector<std::pair<Pos, std::vector<const char*>>>& lemmas,
    const std::vector<std::pair<Pos, ExceptionForm>>& exceptions) {
  Database db;
  std::uint32_t offset = 80;
  for (const auto& [pos, words] : lemmas) {
    for (const char* word : words) {
      IndexLine line;
      line.lemma = word;
      line.offsets = {offset++};
      db.index[static_cast<int>(pos)].push_back(line);
    }
  }
  for (const auto& [pos, form] : exceptions) {
    db.exceptions[static_cast<int>(pos)].push_back(form);
  }
  return db;
}

std::vector<std::string> Lemmas(const std::vector<const IndexLine*>& lines) {
  std::vector<std::string> lemmas;
  for (const IndexLine* line : lines) lemmas.push_back(line->lemma);
  return lemmas;
}

class MorphologyTest : public ::testing::Test {
 protected:
  MorphologyTest()
      : db_(MorphologyDatabase(
            {{Pos::kNoun,
              {"dish", "glass", "glasses", "box", "buzz", "church", "fireman",
               "fly", "goose", "ax", "axe", "axis", "y", "news"}},
             {Pos::kVerb,
              {"fly", "bake", "walk", "make", "singe", "sing", "go", "fix",
               "tie"}},
             {Pos::kAdj, {"big", "nice", "great", "wide", "good"}},
             {Pos::kAdv, {"fast", "well"}}},
            {{Pos::kNoun, {"geese", "goose"}},
             {Pos::kNoun, {"axes", "axis"}},
             {Pos::kNoun, {"axes", "axe"}},
             {Pos::kVerb, {"went", "go"}},
             {Pos::kAdj, {"bigger", "big"}},
             {Pos::kAdj, {"better", "good"}},
             {Pos::kAdv, {"better", "well"}}})),
        morphology_(db_) {}

  std::vector<std::string> BaseForms(const char* word, Pos pos) const {
    return Lemmas(morphology_.BaseForms(word, pos));
  }

  Database db_;
  Morphology morphology_;
};

TEST_F(MorphologyTest, SuffixRulesOfEachPartOfSpeech) {
  const struct {
    const char* word;
    Pos pos;
    std::vector<std::string> base;
  } cases[] = {
      // Nouns.
      {"dishes", Pos::kNoun, {"dish"}},  // -shes; "dishe" is no lemma
      {"boxes", Pos::kNoun, {"box"}},
      {"buzzes", Pos::kNoun, {"buzz"}},
      {"churches", Pos::kNoun, {"church"}},
      {"firemen", Pos::kNoun, {"fireman"}},
      {"flies", Pos::kNoun, {"fly"}},
      {"news", Pos::kNoun, {"news"}},  // a lemma as it stands
      // Verbs: -es to -e before -es to nothing, -ed and -ing likewise.
      {"flies", Pos::kVerb, {"fly"}},
      {"fixes", Pos::kVerb, {"fix"}},
      {"ties", Pos::kVerb, {"tie"}},
      {"baked", Pos::kVerb, {"bake"}},
      {"walked", Pos::kVerb, {"walk"}},
      {"making", Pos::kVerb, {"make"}},
      {"singing", Pos::kVerb, {"singe", "sing"}},
      {"goes", Pos::kVerb, {"go"}},
      // Adjectives: -er and -est, to nothing before to -e.
      {"greatest", Pos::kAdj, {"great"}},
      {"nicer", Pos::kAdj, {"nice"}},
      {"widest", Pos::kAdj, {"wide"}},
      // Adverbs have no suffix rules.
      {"faster", Pos::kAdv, {}},
      // A part of speech's rules only: "walked" is no noun.
      {"walked", Pos::kNoun, {}},
      {"boxes", Pos::kVerb, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + std::string(PosFileSuffix(c.pos)));
    EXPECT_EQ(BaseForms(c.word, c.pos), c.base);
  }
}

TEST_F(MorphologyTest, ExceptionListBeforeSuffixRules) {
  const struct {
    const char* word;
    Pos pos;
    std::vector<std::string> base;
  } cases[] = {
      {"geese", Pos::kNoun, {"goose"}},
      {"went", Pos::kVerb, {"go"}},
      {"bigger", Pos::kAdj, {"big"}},  // the rules give "bigg", no lemma
      // An exception of one part of speech is not another's.
      {"better", Pos::kAdj, {"good"}},
      {"better", Pos::kAdv, {"well"}},
      {"went", Pos::kNoun, {}},
      // Both base forms of the list, then what the rules add: "axe" by
      // -s is already there, "ax" by -xes is new.
      {"axes", Pos::kNoun, {"axe", "axis", "ax"}},
      // The word itself comes first when it is a lemma.
      {"glasses", Pos::kNoun, {"glasses", "glass"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + std::string(PosFileSuffix(c.pos)));
    EXPECT_EQ(BaseForms(c.word, c.pos), c.base);
  }
}

TEST_F(MorphologyTest, OnlyLemmasTheIndexHolds) {
  // "cats" reduces to "cat", which the index lacks.
  EXPECT_THAT(BaseForms("cats", Pos::kNoun), IsEmpty());
  // A word no longer than a suffix is not reduced to nothing or to the
  // replacement alone: "ies" does not give "y", nor "s" the empty lemma.
  EXPECT_THAT(BaseForms("ies", Pos::kNoun), IsEmpty());
  EXPECT_THAT(BaseForms("s", Pos::kNoun), IsEmpty());
  EXPECT_THAT(BaseForms("", Pos::kNoun), IsEmpty());
  // Find is the index alone, without rules.
  ASSERT_NE(morphology_.Find("fly", Pos::kVerb), nullptr);
  EXPECT_EQ(morphology_.Find("fly", Pos::kVerb)->lemma, "fly");
  EXPECT_NE(morphology_.Find("fly", Pos::kVerb),
            morphology_.Find("fly", Pos::kNoun));
  EXPECT_EQ(morphology_.Find("flies", Pos::kVerb), nullptr);
  EXPECT_EQ(morphology_.Find("fast", Pos::kNoun), nullptr);
}

TEST(Morphology, OrderDoesNotDependOnTheOrderOfTheExceptionList) {
  // The same inflection listed with its base forms either way round, and
  // the lines in either order.
  const std::vector<std::pair<Pos, std::vector<const char*>>> lemmas = {
      {Pos::kNoun, {"axis", "axe", "ax"}}};
  const Database one = MorphologyDatabase(
      lemmas, {{Pos::kNoun, {"axes", "axis"}}, {Pos::kNoun, {"axes", "axe"}}});
  const Database two = MorphologyDatabase(
      lemmas, {{Pos::kNoun, {"axes", "axe"}}, {Pos::kNoun, {"axes", "axis"}}});
  EXPECT_THAT(Lemmas(Morphology(one).BaseForms("axes", Pos::kNoun)),
              ElementsAre("axe", "axis", "ax"));
  EXPECT_THAT(Lemmas(Morphology(two).BaseForms("axes", Pos::kNoun)),
              ElementsAre("axe", "axis", "ax"));
}

}  // namespace
}  // namespace tavrin::tools::wordnet
