// The content words of a gloss: its definition part, lemmatised against the
// index, without function words, multi-word lemmas joined, each once, each
// read as the part of speech with the most tagged senses.
#include "gloss_words.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::tools::wordnet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(GlossDefinition, IsTheTextBeforeTheFirstQuotedExample) {
  const struct {
    const char* gloss;
    const char* definition;
  } cases[] = {
      {"a made thing", "a made thing"},
      {"a made thing; \"the gadget was made by hand\"", "a made thing"},
      {"pleasantly warm  ; \"a toasty room\"; \"toasty toes\"",
       "pleasantly warm"},
      {"\"only an example\"", ""},
      {"", ""},
      {"handle idly  ", "handle idly"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GlossDefinition(c.gloss), c.definition) << c.gloss;
  }
}

struct Lemma {
  Pos pos;
  const char* lemma;
  std::uint32_t tagged;
};

// A database of index lines only (what Morphology reads); every lemma has
// two senses with offsets of its own, so a test can tell which line a word
// was read as.
Database GlossDatabase() {
  const Lemma lemmas[] = {
      {Pos::kNoun, "motor", 1},
      {Pos::kNoun, "vehicle", 1},
      {Pos::kNoun, "motor_vehicle", 1},
      {Pos::kNoun, "point", 2},
      {Pos::kNoun, "view", 2},
      {Pos::kNoun, "point_of_view", 0},
      {Pos::kNoun, "wheel", 3},
      {Pos::kNoun, "gadget", 0},
      {Pos::kNoun, "hat", 1},
      {Pos::kNoun, "man", 5},
      {Pos::kNoun, "zazz", 1},
      {Pos::kNoun, "alp", 1},
      // Words that are dropped though the index holds them as nouns: "a"
      // (a vitamin, and a single letter), "can" (a container) and "will"
      // (a legal document).
      {Pos::kNoun, "a", 1},
      {Pos::kNoun, "can", 2},
      {Pos::kNoun, "will", 1},
      // The single letters, as the database holds them.
      {Pos::kNoun, "e", 0},
      {Pos::kNoun, "g", 1},
      {Pos::kNoun, "vitamin", 1},
      {Pos::kNoun, "vitamin_e", 1},
      // "make" is a function word; "makes" reaches it through the suffix
      // rules only.
      {Pos::kVerb, "make", 9},
      {Pos::kNoun, "run", 1},
      {Pos::kVerb, "run", 4},
      {Pos::kNoun, "fast", 1},
      {Pos::kAdj, "fast", 1},
      {Pos::kVerb, "fast", 0},
      {Pos::kAdj, "well-known", 1},
      {Pos::kVerb, "spin", 2},
      {Pos::kAdj, "quick", 1},
      {Pos::kAdv, "quickly", 1},
  };
  Database db;
  std::uint32_t offset = 80;
  for (const Lemma& l : lemmas) {
    IndexLine line;
    line.lemma = l.lemma;
    line.offsets = {offset, offset + 1};
    offset += 2;
    line.tagged_senses = l.tagged;
    db.index[static_cast<int>(l.pos)].push_back(line);
  }
  db.exceptions[static_cast<int>(Pos::kVerb)].push_back({"ran", "run"});
  db.exceptions[static_cast<int>(Pos::kVerb)].push_back({"spun", "spin"});
  return db;
}

class GlossWordsTest : public ::testing::Test {
 protected:
  GlossWordsTest() : db_(GlossDatabase()), morphology_(db_) {}

  // "lemma/pos" for each content word.
  std::vector<std::string> Words(const char* gloss) const {
    std::vector<std::string> words;
    for (const GlossWord& w : GlossContentWords(gloss, morphology_)) {
      words.push_back(w.lemma->lemma + "/" + std::string(PosFileSuffix(w.pos)));
    }
    return words;
  }

  Database db_;
  Morphology morphology_;
};

TEST_F(GlossWordsTest, ContentWordsAsLemmasInOrderEachOnce) {
  const struct {
    const char* gloss;
    std::vector<std::string> words;
  } cases[] = {
      // Two consecutive words the index holds as one lemma count as one;
      // the longer run wins over its first word. Plurals are lemmatised.
      {"a motor vehicle with four wheels",
       {"motor_vehicle/noun", "wheel/noun"}},
      // Three words, joined before the function word in the middle could
      // drop out.
      {"from a point of view", {"point_of_view/noun"}},
      // Not joined when the run is no lemma.
      {"vehicle motor", {"vehicle/noun", "motor/noun"}},
      // Function words go even where the index holds them.
      {"a gadget that can run and will spin",
       {"gadget/noun", "run/verb", "spin/verb"}},
      // Each lemma once, however spelled.
      {"wheel, wheels and a wheel", {"wheel/noun"}},
      {"ran and run", {"run/verb"}},
      // Upper case is lowered; inner hyphens and apostrophes stay, a
      // possessive 's goes.
      {"A Well-Known Man's hat", {"well-known/adj", "man/noun", "hat/noun"}},
      // Every letter from a to z, in either case, is part of a word.
      {"Zazz", {"zazz/noun"}},
      {"ZAZZ zazz", {"zazz/noun"}},
      {"Alp", {"alp/noun"}},
      // Words the index lacks in any form are left out.
      {"a toothed gadget", {"gadget/noun"}},
      {"whatever there is", {}},
      // Only the definition part: the examples' words are not the synset's.
      {"a gadget; \"a wheel on a motor vehicle\"", {"gadget/noun"}},
      // Adverbs and inflected verbs by the exception list.
      {"spun quickly", {"spin/verb", "quickly/adv"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Words(c.gloss), c.words) << c.gloss;
  }
}

TEST_F(GlossWordsTest, EachWordTakesThePartOfSpeechWithMostTaggedSenses) {
  // run: noun 1 tagged sense, verb 4: the verb. fast: noun and adjective 1
  // each, verb 0: the noun, first among equals.
  EXPECT_THAT(Words("run fast"), ElementsAre("run/verb", "fast/noun"));
  // The word's lemma line is the index line itself, so its first offset is
  // the lemma's first sense.
  const std::vector<GlossWord> words = GlossContentWords("run", morphology_);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].lemma, morphology_.Find("run", Pos::kVerb));
}

TEST_F(GlossWordsTest, EmptyAndWordlessGlossesGiveNothing) {
  EXPECT_THAT(Words(""), IsEmpty());
  EXPECT_THAT(Words("\"an example only\""), IsEmpty());
  EXPECT_THAT(Words(" ; , ( ) - ' "), IsEmpty());
  EXPECT_THAT(Words("42 1984"), IsEmpty());
}

// Words are split at full stops, so "e.g." would give the words "e" and
// "g", which the database holds (vitamin E, gram); some 400 of its glosses
// hold "e.g.". A single letter alone is dropped for that reason, but within
// a multi-word lemma it counts.
TEST_F(GlossWordsTest, AbbreviationsAreFunctionWords) {
  EXPECT_THAT(Words("a small device (e.g. a gadget)"),
              ElementsAre("gadget/noun"));
  EXPECT_THAT(Words("a small device, i.e., a gadget"),
              ElementsAre("gadget/noun"));
  EXPECT_THAT(Words("rich in vitamin E"), ElementsAre("vitamin_e/noun"));
}

// The function-word list names base forms; an inflected form is dropped
// when the base form it is read as is on it.
TEST_F(GlossWordsTest, InflectedFunctionWordsAreDropped) {
  EXPECT_THAT(Words("what makes a gadget spin"),
              ElementsAre("gadget/noun", "spin/verb"));
}

}  // namespace
}  // namespace tavrin::tools::wordnet
