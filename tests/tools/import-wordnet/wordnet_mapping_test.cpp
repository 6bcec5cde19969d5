// The mapping from synsets to concepts, entries, definitions, frames,
// synonym groups and antonym pairs, on the hand-written fixture database and
// on generated ones for the limits.
#include "wordnet_mapping.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "kb_writer.h"
#include "mapping_test_support.h"
#include "scratch_dir.h"
#include "wordnet_database.h"

namespace tavrin::tools::wordnet {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class FixtureMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    Status status = ReadDatabase(TAVRIN_WORDNET_FIXTURE, &db_);
    ASSERT_TRUE(status.ok) << status.message;
  }
  KbModel Map(const MappingOptions& options = {}) {
    KbModel model;
    Status status = MapDatabase(db_, options, &model, &report_);
    EXPECT_TRUE(status.ok) << status.message;
    return model;
  }
  Database db_;
  MappingReport report_;
};

TEST_F(FixtureMapping, SynsetsWithHyponymsAndTaxonomyRootsBecomeConcepts) {
  const KbModel m = Map();
  const struct {
    const char* concept;
    const char* hypernym;
  } cases[] = {
      {"thingum/n1", "(root)"},
      {"critter/n1", "thingum/n1"},
      // The first hypernym of the two that whirligig names decides where
      // it goes; the second (stuff) is a concept all the same.
      {"gadget/n1", "thingum/n1"},
      {"stuff/n1", "thingum/n1"},
      {"doing/n1", "thingum/n1"},
      // Verbs without a hypernym hang under the class of their
      // lexicographer file (35 contact, 38 motion), with or without
      // troponyms of their own.
      {"fiddle/v1", "Verb/contact"},
      {"blink_about/v1", "Verb/motion"},
      {"Verb/contact", "Verb"},
      {"Verb/motion", "Verb"},
      // Adjective heads go under the class of their attribute; the two of
      // an antonym pair each under a pole of its own there.
      {"toasty/adj1", "Pole/toasty/adj1"},
      {"chilly/adj1", "Pole/chilly/adj1"},
      {"Pole/toasty/adj1", "Attribute/heatiness/n1"},
      {"Pole/chilly/adj1", "Attribute/heatiness/n1"},
      {"Attribute/heatiness/n1", "Adjective"},
      {"flurbish/adj1", "Adjective"},
      {"toastily/adv1", "Adverb"},
      // Leaves that get concepts: a verb leaf (the default leaf choice),
      // the antonyms glimmet and flurb under their poles, and the leaves
      // whose definitions would equal their hypernym's (sprocket's gloss
      // names only gadget, glimmet_prime's only critter, and a satellite
      // without relations has its head's definition).
      {"zorp/v1", "fiddle/v1"},
      {"glimmet/n1", "Pole/glimmet/n1"},
      {"Pole/glimmet/n1", "critter/n1"},
      {"flurb/n1", "Pole/flurb/n1"},
      {"sprocket/n1", "gadget/n1"},
      {"glimmet_prime/n1", "critter/n1"},
      {"roasty/adj1", "toasty/adj1"},
      // Leaves whose definitions differ from every other stay entries.
      {"whirligig/n1", "(not a concept)"},
      {"goo/n1", "(not a concept)"},
      {"zorping/n1", "(not a concept)"},
      {"heatiness/n1", "(not a concept)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.concept);
    EXPECT_EQ(HypernymOf(m, c.concept), c.hypernym);
  }
  EXPECT_EQ(m.concepts.size(), 27u);
  EXPECT_EQ(report_.synset_concepts, 17u);
  EXPECT_EQ(report_.structural_concepts, 10u);
  EXPECT_EQ(report_.promoted_leaves, 6u);
  EXPECT_EQ(report_.promoted_antonyms, 2u);
  EXPECT_EQ(report_.promoted_distinct, 3u);
  EXPECT_EQ(report_.sense_marked, 0u);
}

// Where a synset lies in its file decides nothing but ties, which the
// fixture has none of: moved to the front of its file (renumbered below
// every other offset, and every pointer and index line to it with it), any
// synset of the fixture maps to the same knowledge base, line for line.
// Each synset's rules thus also hold for the first synset of a file and of
// the database.
TEST_F(FixtureMapping, ASynsetMovedToTheFrontOfItsFileMapsTheSame) {
  const auto lines = [](const KbModel& m) {
    std::vector<std::string> sorted;
    std::istringstream in(KbText(m));
    for (std::string line; std::getline(in, line);) sorted.push_back(line);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  };
  for (const MappingOptions& options : {MappingOptions(), PlainTaxonomy()}) {
    const std::vector<std::string> expected = lines(Map(options));
    for (std::size_t p = 0; p < kPosCount; ++p) {
      for (std::size_t k = 1; k < db_.synsets[p].size(); ++k) {
        Database moved = db_;
        auto& file = moved.synsets[p];
        const std::uint32_t old = file[k].offset;
        SCOPED_TRACE(file[k].words.front());
        std::rotate(file.begin(), file.begin() + static_cast<long>(k),
                    file.begin() + static_cast<long>(k) + 1);
        file.front().offset = 0;
        for (auto& synsets : moved.synsets) {
          for (Synset& s : synsets) {
            for (Pointer& ptr : s.pointers) {
              if (static_cast<std::size_t>(ptr.target_pos) == p &&
                  ptr.target_offset == old) {
                ptr.target_offset = 0;
              }
            }
          }
        }
        for (IndexLine& line : moved.index[p]) {
          std::replace(line.offsets.begin(), line.offsets.end(), old,
                       std::uint32_t{0});
        }
        KbModel m;
        MappingReport report;
        ASSERT_TRUE(MapDatabase(moved, options, &m, &report).ok);
        EXPECT_EQ(lines(m), expected);
      }
    }
  }
}

TEST_F(FixtureMapping, DefinitionsHangOnTheNearestConcept) {
  const KbModel m = Map();
  const struct {
    const char* word;
    std::vector<std::string> senses;
  } cases[] = {
      // A leaf: its first hypernym as root, what it is part of (named by
      // that synset's concept) and its second hypernym as a node.
      {"whirligig", {"n: gadget/n1 (PartOf: sprocket/n1, hypernym: stuff/n1)"}},
      // The meronym direction is not repeated on the whole; the gloss word
      // gadget, which its concept's own root no longer names, is.
      {"sprocket", {"n: sprocket/n1 (gloss: gadget/n1)"}},
      // Of the gloss words, "stuff" is the root and "gadgets" (a plural)
      // names what SubstanceOf already names.
      {"goo", {"n: stuff/n1 (SubstanceOf: gadget/n1)"}},
      // An act noun is tied to its verb; the verb entails and causes, and
      // its gloss names its hypernym.
      {"zorping", {"n: doing/n1 (derived: zorp/v1)"}},
      {"zorp",
       {"n: doing/n1 (derived: zorp/v1)",
        "v: zorp/v1 (entails: blink_about/v1, causes: blink_about/v1, "
        "gloss: fiddle/v1)"}},
      {"heatiness",
       {"n: thingum/n1 (attribute: toasty/adj1, attribute: chilly/adj1)"}},
      {"flurbish", {"adj: flurbish/adj1 (derived: flurb/n1)"}},
      {"toastily", {"adv: toastily/adv1 (derived: toasty/adj1)"}},
      {"roasty", {"adj: roasty/adj1"}},
      {"glimmet_prime", {"n: glimmet_prime/n1 (gloss: critter/n1)"}},
      // Senses in sense order, not file order: stuff is glim's sense 1.
      // The second sense is in an antonym pair, so its member relation is
      // dropped and the definition is the root alone.
      {"glim", {"n: stuff/n1", "n: glimmet/n1"}},
      {"glimmet", {"n: glimmet/n1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(SensesOf(m, c.word), c.senses);
  }

  // Without leaf concepts the verb leaf stands on its hypernym, and the
  // event nouns name that.
  MappingOptions options;
  options.leaf_concepts = LeafConcepts::kNone;
  const KbModel no_leaves = Map(options);
  EXPECT_THAT(SensesOf(no_leaves, "zorp"),
              ElementsAre("n: doing/n1 (derived: fiddle/v1)",
                          "v: fiddle/v1 (entails: blink_about/v1, causes: "
                          "blink_about/v1)"));
}

TEST_F(FixtureMapping, EntriesSynonymGroupsAndAntonymPairs) {
  const KbModel m = Map();
  // One entry per distinct lemma of a synset: "Zorp" and "zorp" fold to one.
  EXPECT_EQ(m.entries.size(), 25u);
  for (std::size_t i = 1; i < m.entries.size(); ++i) {
    EXPECT_LE(m.entries[i - 1].word, m.entries[i].word);
  }
  std::vector<std::vector<std::string>> groups;
  for (const auto& g : m.synonym_groups) groups.push_back(WordsOf(m, g));
  EXPECT_THAT(groups, ElementsAre(ElementsAre("gadget", "contraption"),
                                  ElementsAre("glimmet", "glim"),
                                  ElementsAre("stuff", "glim"),
                                  ElementsAre("zorping", "zorp")));
  std::vector<std::string> pairs;
  for (const auto& [a, b] : m.antonym_pairs) {
    pairs.push_back(m.entries[a].word + "/" + m.entries[b].word);
    EXPECT_TRUE(m.definitions[static_cast<std::size_t>(m.entries[a].definition)]
                    .children.empty());
    EXPECT_TRUE(m.definitions[static_cast<std::size_t>(m.entries[b].definition)]
                    .children.empty());
  }
  // Each pair once, though the database lists it from both sides.
  EXPECT_THAT(pairs, ElementsAre("flurb/glim", "chilly/toasty"));
  EXPECT_EQ(report_.skipped_antonyms, 0u);

  const std::string text = KbText(m);
  EXPECT_THAT(text, HasSubstr("\nsynonyms glimmet glim@2\n"));
  EXPECT_THAT(text, HasSubstr("\nsynonyms stuff glim@1\n"));
  EXPECT_THAT(text, HasSubstr("\nantonyms flurb glim@2\n"));
}

// An entry keeps its first antonym: the synset index holds one partner per
// entry and pair relation, so a later antonym of an entry already paired is
// counted and left out (the loader would refuse an entry in two pairs).
TEST(AntonymMapping, AnEntryKeepsItsFirstAntonymOnly) {
  const tavrin::testing::ScratchDir dir;
  for (const char* name : {"data.adj", "data.adv", "data.noun", "data.verb",
                           "index.adj", "index.adv", "index.noun",
                           "index.verb"}) {
    std::filesystem::copy_file(
        std::filesystem::path(TAVRIN_WORDNET_FIXTURE) / name, dir.path() / name);
  }
  // chilly's attribute pointer becomes a second antonym, flurb, who is in a
  // pair already; same length, so that the synsets' offsets stay right.
  const std::filesystem::path adj = dir.path() / "data.adj";
  std::ifstream in(adj, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)),
                   std::istreambuf_iterator<char>());
  in.close();
  const std::string attribute = "! 00000080 a 0101 = 00001396 n 0000";
  const std::size_t at = data.find(attribute);
  ASSERT_NE(at, std::string::npos);
  data.replace(at, attribute.size(), "! 00000080 a 0101 ! 00000593 n 0101");
  std::ofstream(adj, std::ios::binary | std::ios::trunc) << data;

  Database db;
  ASSERT_TRUE(ReadDatabase(dir.path().string(), &db).ok);
  KbModel m;
  MappingReport report;
  ASSERT_TRUE(MapDatabase(db, {}, &m, &report).ok);
  std::vector<std::string> pairs;
  for (const auto& [a, b] : m.antonym_pairs) {
    pairs.push_back(m.entries[a].word + "/" + m.entries[b].word);
  }
  EXPECT_THAT(pairs, ElementsAre("flurb/glim", "chilly/toasty"));
  EXPECT_EQ(report.skipped_antonyms, 1u);
}

// The same rule when the first antonym lies on the database's first
// synset: nouns a, b and c, roots all three, a and b each antonyms of c.
TEST(AntonymMapping, TheFirstSynsetOfTheDatabaseKeepsItsAntonym) {
  constexpr std::size_t kLine = 80;
  const struct {
    const char* word;
    std::vector<int> antonyms;
  } nouns[] = {{"a", {2}}, {"b", {2}}, {"c", {0, 1}}};
  std::string data, index;
  for (std::size_t i = 0; i < 3; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%08zu 03 n 01 %s 0 %03zu", i * kLine,
                  nouns[i].word, nouns[i].antonyms.size());
    std::string line = text;
    for (int to : nouns[i].antonyms) {
      std::snprintf(text, sizeof text, " ! %08zu n 0101",
                    static_cast<std::size_t>(to) * kLine);
      line += text;
    }
    line += " | g";
    line.resize(kLine - 1, '-');
    data += line + "\n";
    std::snprintf(text, sizeof text, "%s n 1 1 ! 1 0 %08zu\n", nouns[i].word,
                  i * kLine);
    index += text;
  }
  Database db;
  db.data_files[0] = "data.noun";
  db.index_files[0] = "index.noun";
  Status status = ParseDataFile(data, Pos::kNoun, "data.noun", &db.synsets[0]);
  ASSERT_TRUE(status.ok) << status.message;
  status = ParseIndexFile(index, Pos::kNoun, "index.noun", &db.index[0]);
  ASSERT_TRUE(status.ok) << status.message;
  status = CrossCheck(db);
  ASSERT_TRUE(status.ok) << status.message;
  KbModel m;
  MappingReport report;
  ASSERT_TRUE(MapDatabase(db, {}, &m, &report).ok);
  std::vector<std::string> pairs;
  for (const auto& [x, y] : m.antonym_pairs) {
    pairs.push_back(m.entries[x].word + "/" + m.entries[y].word);
  }
  EXPECT_THAT(pairs, ElementsAre("a/c"));
  EXPECT_EQ(report.skipped_antonyms, 1u);
}

// An adjective head with two attributes goes under its first one's class,
// and a satellite with two heads under its first head; the others make no
// class of their own.
TEST_F(FixtureMapping, TheFirstAttributeOrHeadPlacesAnAdjective) {
  const auto add_pointer = [&](const char* word, const char* symbol,
                               std::uint32_t offset, Pos pos) {
    for (Synset& s : db_.synsets[static_cast<std::size_t>(Pos::kAdj)]) {
      if (s.words.front() != word) continue;
      Pointer p;
      p.symbol = symbol;
      p.target_offset = offset;
      p.target_pos = pos;
      s.pointers.push_back(p);
      return;
    }
    ADD_FAILURE() << word;
  };
  add_pointer("chilly", "=", 80, Pos::kNoun);   // thingum, after heatiness
  add_pointer("roasty", "&", 184, Pos::kAdj);   // chilly, after toasty
  const KbModel m = Map(PlainTaxonomy());
  EXPECT_EQ(HypernymOf(m, "chilly/adj1"), "Attribute/heatiness/n1");
  EXPECT_EQ(ConceptIndex(m, "Attribute/thingum/n1"), -1);
  // (roasty is a concept: as an entry it would have toasty's definition.)
  EXPECT_EQ(HypernymOf(m, "roasty/adj1"), "toasty/adj1");
}

TEST_F(FixtureMapping, PolesOfMoreLevelsHangAntonymsLower) {
  // The fixture's antonyms are nouns (glimmet, flurb) and adjectives
  // (toasty, chilly); verb levels leave them alone.
  const struct {
    std::size_t levels, verb_levels;
    const char* toasty_parent;
    const char* top_pole_parent;
  } cases[] = {
      {1, 4, "Pole/toasty/adj1", "Attribute/heatiness/n1"},
      {3, 1, "Pole3/toasty/adj1", "Attribute/heatiness/n1"},
  };
  for (const auto& c : cases) {
    MappingOptions options;
    options.antonym_pole_levels = c.levels;
    options.verb_antonym_pole_levels = c.verb_levels;
    const KbModel m = Map(options);
    EXPECT_EQ(HypernymOf(m, "toasty/adj1"), c.toasty_parent);
    EXPECT_EQ(HypernymOf(m, "Pole/toasty/adj1"), c.top_pole_parent);
    if (c.levels == 3) {
      EXPECT_EQ(HypernymOf(m, "Pole3/toasty/adj1"), "Pole2/toasty/adj1");
      EXPECT_EQ(HypernymOf(m, "Pole2/toasty/adj1"), "Pole/toasty/adj1");
      EXPECT_EQ(HypernymOf(m, "glimmet/n1"), "Pole3/glimmet/n1");
    }
    // Each level is a structural concept of every synset in a pair.
    EXPECT_EQ(report_.structural_concepts, 6 + 4 * c.levels);
  }
}

TEST_F(FixtureMapping, FramesSpellTheChainOfClasses) {
  KbModel m = Map();
  ASSERT_EQ(m.frames.size(), m.concepts.size());
  const KbFrame& toasty =
      m.frames[static_cast<std::size_t>(ConceptIndex(m, "toasty/adj1"))];
  std::vector<std::string> chain;
  for (int c : toasty.chain)
    chain.push_back(m.concepts[static_cast<std::size_t>(c)].name);
  EXPECT_THAT(chain, ElementsAre("Adjective", "Attribute/heatiness/n1",
                                 "Pole/toasty/adj1", "toasty/adj1"));
  const std::string text = KbText(m);
  // The concept itself is a gloss node of its frame.
  EXPECT_THAT(text, HasSubstr("\nframe toasty/adj1 = Adjective "
                              "(Attribute/heatiness/n1 (Pole/toasty/adj1 "
                              "(toasty/adj1)), gloss: toasty/adj1)\n"));
  EXPECT_THAT(text, HasSubstr("\nframe zorp/v1 = Verb (Verb/contact "
                              "(fiddle/v1 (zorp/v1)), gloss: zorp/v1)\n"));
  // The first concept of the file too, a root.
  EXPECT_THAT(text,
              HasSubstr("\nframe thingum/n1 = thingum/n1 (gloss: thingum/n1)\n"));
  // A gloss word hangs on the top, unless it names a class of the chain
  // (zorp's gloss names fiddle). flurbish's gloss names flurb, whose frame
  // holds the same node.
  EXPECT_THAT(text, HasSubstr("\nframe flurbish/adj1 = Adjective "
                              "(flurbish/adj1, gloss: flurbish/adj1, "
                              "gloss: flurb/n1)\n"));
  EXPECT_THAT(text, HasSubstr("\nframe flurb/n1 = thingum/n1 (critter/n1 "
                              "(Pole/flurb/n1 (flurb/n1)), gloss: "
                              "flurb/n1)\n"));
  MappingOptions no_self;
  no_self.frame_gloss_self = false;
  EXPECT_THAT(KbText(Map(no_self)),
              HasSubstr("\nframe flurbish/adj1 = Adjective (flurbish/adj1, "
                        "gloss: flurb/n1)\n"));
  MappingOptions no_gloss;
  no_gloss.frame_gloss_words = 0;
  EXPECT_THAT(KbText(Map(no_gloss)),
              HasSubstr("\nframe flurbish/adj1 = Adjective (flurbish/adj1)\n"));
  // Definitions without gloss words read no glosses at all: the frames then
  // keep only the concept itself.
  MappingOptions no_definition_gloss;
  no_definition_gloss.gloss_words = 0;
  EXPECT_THAT(KbText(Map(no_definition_gloss)),
              HasSubstr("\nframe flurbish/adj1 = Adjective (flurbish/adj1, "
                        "gloss: flurbish/adj1)\n"));

  MappingOptions no_frames;
  no_frames.frames = false;
  EXPECT_TRUE(Map(no_frames).frames.empty());
}

TEST_F(FixtureMapping, ClassRolesPlaceEventsAndSubstances) {
  // Off by default: the plain roles.
  KbModel m = Map();
  EXPECT_THAT(SensesOf(m, "goo"),
              ElementsAre("n: stuff/n1 (SubstanceOf: gadget/n1)"));
  EXPECT_THAT(SensesOf(m, "zorping"),
              ElementsAre("n: doing/n1 (derived: zorp/v1)"));
  EXPECT_THAT(KbText(m), HasSubstr("\nentry goo n = stuff/n1 (SubstanceOf: "
                                   "gadget/n1)\n"));

  MappingOptions options;
  options.class_roles = true;
  m = Map(options);
  EXPECT_THAT(SensesOf(m, "goo"),
              ElementsAre("n: stuff/n1 (MaterialOf: gadget/n1)"));
  EXPECT_THAT(SensesOf(m, "zorping"),
              ElementsAre("n: doing/n1 (CoEvent: zorp/v1)"));
}

// Only nouns of the files of acts (04), events (11) and processes (22) are
// the event their derived verb names; a noun of any other file keeps no
// node for its derivation link (and, with nothing else to tell it from its
// hypernym, becomes a concept of its own).
TEST_F(FixtureMapping, OnlyActEventAndProcessNounsAreTheirVerbsEvent) {
  Synset* zorping = nullptr;
  for (Synset& s : db_.synsets[0]) {
    if (s.words.front() == "zorping") zorping = &s;
  }
  ASSERT_NE(zorping, nullptr);
  MappingOptions options;
  options.class_roles = true;
  for (const int file : {3, 4, 5, 10, 11, 12, 21, 22, 23}) {
    SCOPED_TRACE(file);
    zorping->lex_file = file;
    const KbModel m = Map(options);
    const bool event = file == 4 || file == 11 || file == 22;
    EXPECT_THAT(SensesOf(m, "zorping"),
                ElementsAre(event ? "n: doing/n1 (CoEvent: zorp/v1)"
                                  : "n: zorping/n1"));
  }
}

TEST_F(FixtureMapping, ShortBudgetDemotesTheConceptsWithFewestSynsetsBelow) {
  MappingOptions options = PlainTaxonomy();
  // 15 roles, Verb, Adjective, Attribute/heatiness/n1, Adverb and the 11
  // synsets with hyponyms, roots, heads and adverbs.
  ASSERT_EQ(TaxonomyCodes(Map(options), report_), 30u);
  options.max_codes = 27;
  const KbModel m = Map(options);
  EXPECT_EQ(m.roles.size() + m.concepts.size(), 27u);
  EXPECT_EQ(report_.demoted_for_budget, 3u);
  // A short budget leaves no code for leaves, the antonyms' included.
  EXPECT_EQ(report_.promoted_leaves, 0u);
  // One synset each below them; among equals the later synsets go first.
  for (const char* gone : {"toastily/adv1", "flurbish/adj1", "chilly/adj1"}) {
    EXPECT_EQ(ConceptIndex(m, gone), -1) << gone;
  }
  EXPECT_NE(ConceptIndex(m, "blink_about/v1"), -1);
  // Their entries fall back to the nearest concept that stays.
  EXPECT_THAT(SensesOf(m, "toastily"),
              ElementsAre("adv: Adverb (derived: toasty/adj1)"));
  EXPECT_THAT(SensesOf(m, "chilly"),
              ElementsAre("adj: Attribute/heatiness/n1"));
  EXPECT_THAT(SensesOf(m, "flurbish"),
              ElementsAre("adj: Adjective (derived: critter/n1)"));
  EXPECT_THAT(SensesOf(m, "heatiness"),
              ElementsAre("n: thingum/n1 (attribute: toasty/adj1, attribute: "
                          "Attribute/heatiness/n1)"));

  options.max_codes = m.roles.size() + 4;  // less than roots and tops
  KbModel too_small;
  Status status = MapDatabase(db_, options, &too_small, &report_);
  EXPECT_FALSE(status.ok);
  EXPECT_THAT(status.message, HasSubstr("code budget of 19 cannot hold"));
}

TEST_F(FixtureMapping, FreeCodesGoToLeavesInCommonUseFirst) {
  MappingOptions options;
  options.leaf_concepts = LeafConcepts::kAll;
  KbModel m = Map(options);
  const std::size_t taxonomy = TaxonomyCodes(m, report_);
  // Three codes beyond those kept for sense nodes: the two antonyms first,
  // then one leaf. Every leaf here is some word's sense 1 and none is
  // tagged: file order.
  options.max_codes = taxonomy + kSenseCodes + 3;
  m = Map(options);
  EXPECT_EQ(report_.promoted_leaves, 3u);
  EXPECT_EQ(report_.promoted_antonyms, 2u);
  EXPECT_EQ(HypernymOf(m, "glimmet/n1"), "Pole/glimmet/n1");
  EXPECT_EQ(HypernymOf(m, "flurb/n1"), "Pole/flurb/n1");
  EXPECT_EQ(HypernymOf(m, "whirligig/n1"), "gadget/n1");
  EXPECT_EQ(HypernymOf(m, "sprocket/n1"), "(not a concept)");

  // A tagged sense goes first.
  for (IndexLine& line : db_.index[0]) {
    if (line.lemma == "sprocket") line.tagged_senses = 1;
  }
  m = Map(options);
  EXPECT_EQ(HypernymOf(m, "sprocket/n1"), "gadget/n1");
  EXPECT_EQ(HypernymOf(m, "whirligig/n1"), "(not a concept)");
  EXPECT_EQ(HypernymOf(m, "glimmet/n1"), "Pole/glimmet/n1");

  // With all codes free every synset is a concept.
  options.max_codes = kMaxCodes;
  m = Map(options);
  EXPECT_EQ(report_.synset_concepts, report_.synsets);
}

TEST_F(FixtureMapping, VerbTopsHangUnderTheClassOfTheirFile) {
  Synset& fiddle = db_.synsets[1][0];
  Synset& blink = db_.synsets[1][2];
  ASSERT_EQ(fiddle.words.front(), "fiddle");
  ASSERT_EQ(blink.words.front(), "blink_about");
  const struct {
    int fiddle_file;
    int blink_file;
    const char* fiddle_class;
    const char* blink_class;
  } cases[] = {
      {35, 38, "Verb/contact", "Verb/motion"},
      {29, 43, "Verb/body", "Verb/weather"},
      {31, 41, "Verb/cognition", "Verb/social"},
      // One class for the tops of one file.
      {36, 36, "Verb/creation", "Verb/creation"},
      // A number outside the verb files still gets a class.
      {44, 35, "Verb/other", "Verb/contact"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fiddle_class);
    fiddle.lex_file = c.fiddle_file;
    blink.lex_file = c.blink_file;
    const KbModel m = Map();
    EXPECT_EQ(HypernymOf(m, "fiddle/v1"), c.fiddle_class);
    EXPECT_EQ(HypernymOf(m, "blink_about/v1"), c.blink_class);
    EXPECT_EQ(HypernymOf(m, c.fiddle_class), "Verb");
    // A troponym stays under its hypernym, whatever its own file.
    EXPECT_EQ(HypernymOf(m, "zorp/v1"), "fiddle/v1");
    std::size_t classes = 0;
    for (const KbConcept& concept : m.concepts) {
      classes += concept.name.rfind("Verb/", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(classes, c.fiddle_file == c.blink_file ? 1u : 2u);
  }

  MappingOptions options;
  options.verb_classes = false;
  const KbModel m = Map(options);
  EXPECT_EQ(HypernymOf(m, "fiddle/v1"), "Verb");
  EXPECT_EQ(HypernymOf(m, "blink_about/v1"), "Verb");
  for (const KbConcept& concept : m.concepts) {
    EXPECT_NE(concept.name.rfind("Verb/", 0), 0u) << concept.name;
  }
}

// Verb tops of two different files outside the verb files (29 to 43) share
// the one class "Verb/other" (two concepts of that name would make the
// mapping fail on a database the reader took).
TEST_F(FixtureMapping, VerbTopsOfUnknownFilesShareOneClass) {
  db_.synsets[1][0].lex_file = 12;  // fiddle
  db_.synsets[1][2].lex_file = 44;  // blink_about
  const KbModel m = Map();
  EXPECT_EQ(HypernymOf(m, "fiddle/v1"), "Verb/other");
  EXPECT_EQ(HypernymOf(m, "blink_about/v1"), "Verb/other");
}

TEST_F(FixtureMapping, GlossWordsNameWhatRelationsDoNot) {
  // heatiness hangs on thingum with its two attributes. Its gloss names
  // them again (dropped), a critter and gadgets (kept, by their concepts),
  // itself (no node) and, in the example, a flurb (not the definition).
  for (Synset& s : db_.synsets[0]) {
    if (s.words.front() == "heatiness") {
      s.gloss =
          "how toasty or chilly a critter, heatiness or gadgets are; "
          "\"a flurb of great heatiness\"";
    }
  }
  const struct {
    const char* name;
    std::size_t gloss_words;
    bool on_concepts;
    const char* heatiness;
    const char* sprocket;
  } cases[] = {
      {"default", 6, true,
       "n: thingum/n1 (attribute: toasty/adj1, attribute: chilly/adj1, "
       "gloss: critter/n1, gloss: gadget/n1)",
       "n: sprocket/n1 (gloss: gadget/n1)"},
      // The limit counts the words kept: toasty and chilly, which the
      // attributes name, do not use it up.
      {"two words", 2, true,
       "n: thingum/n1 (attribute: toasty/adj1, attribute: chilly/adj1, "
       "gloss: critter/n1, gloss: gadget/n1)",
       "n: sprocket/n1 (gloss: gadget/n1)"},
      {"one word", 1, true,
       "n: thingum/n1 (attribute: toasty/adj1, attribute: chilly/adj1, "
       "gloss: critter/n1)",
       "n: sprocket/n1 (gloss: gadget/n1)"},
      {"none", 0, true,
       "n: thingum/n1 (attribute: toasty/adj1, attribute: chilly/adj1)",
       "n: sprocket/n1"},
      // Only for synsets defined on another's concept: sprocket is a
      // concept of its own.
      {"leaves only", 6, false,
       "n: thingum/n1 (attribute: toasty/adj1, attribute: chilly/adj1, "
       "gloss: critter/n1, gloss: gadget/n1)",
       "n: sprocket/n1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MappingOptions options;
    options.gloss_words = c.gloss_words;
    options.gloss_on_concepts = c.on_concepts;
    const KbModel m = Map(options);
    EXPECT_THAT(SensesOf(m, "heatiness"), ElementsAre(c.heatiness));
    EXPECT_THAT(SensesOf(m, "sprocket"), ElementsAre(c.sprocket));
  }
}

TEST_F(FixtureMapping, LeafConceptsChooseWhichLeavesGetCodes) {
  // goo's word and the satellite roasty are made tagged senses, so that
  // "tagged-nouns" and "tagged" have one each to take. roasty's gloss names
  // a concept, so that its definition no longer equals its head's and it
  // needs no concept to be told apart.
  for (IndexLine& line : db_.index[0]) {
    if (line.lemma == "goo") line.tagged_senses = 1;
  }
  for (IndexLine& line : db_.index[2]) {
    if (line.lemma == "roasty") line.tagged_senses = 1;
  }
  for (Synset& s : db_.synsets[2]) {
    if (s.words.at(0).rfind("roasty", 0) == 0) s.gloss = "warm like a flurb";
  }
  const struct {
    LeafConcepts which;
    bool zorp;       // the verb leaf
    bool goo;        // a tagged noun leaf
    bool roasty;     // a tagged adjective satellite
    bool whirligig;  // an untagged noun leaf
    std::size_t synset_concepts;
  } cases[] = {
      // Antonyms (2) and the leaves kept apart (2) whatever the choice.
      {LeafConcepts::kNone, false, false, false, false, 15},
      {LeafConcepts::kVerbs, true, false, false, false, 16},
      {LeafConcepts::kTaggedNouns, true, true, false, false, 17},
      {LeafConcepts::kTagged, true, true, true, false, 18},
      {LeafConcepts::kAll, true, true, true, true, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.which));
    MappingOptions options;
    options.leaf_concepts = c.which;
    const KbModel m = Map(options);
    EXPECT_EQ(ConceptIndex(m, "zorp/v1") >= 0, c.zorp);
    EXPECT_EQ(ConceptIndex(m, "goo/n1") >= 0, c.goo);
    EXPECT_EQ(ConceptIndex(m, "roasty/adj1") >= 0, c.roasty);
    EXPECT_EQ(ConceptIndex(m, "whirligig/n1") >= 0, c.whirligig);
    EXPECT_EQ(report_.synset_concepts, c.synset_concepts);
    EXPECT_EQ(report_.promoted_antonyms, 2u);
  }
}

// A noun database of one hypernym chain, n00 at the top; every line has the
// same length, so offsets follow from the line number.
Database ChainDatabase(int length, bool close_cycle) {
  Database db;
  db.data_files[0] = "data.noun";
  db.index_files[0] = "index.noun";
  const std::size_t line_size = std::string(
                                    "00000000 03 n 01 n00 0 002 @ 00000000 n "
                                    "0000 ~ 00000000 n 0000 | g\n")
                                    .size();
  std::string data, index;
  for (int i = 0; i < length; ++i) {
    char line[128];
    const int up = i == 0 ? (close_cycle ? length - 1 : -1) : i - 1;
    const int down = i + 1 < length ? i + 1 : -1;
    // The top has no hypernym and the last no hyponym: a second hyponym
    // pointer to itself and a hypernym pointer to the next keep every line
    // at the same length without changing the taxonomy's shape for the
    // others.
    std::snprintf(
        line, sizeof line,
        "%08zu 03 n 01 n%02d 0 002 %s %08zu n 0000 ~ %08zu n 0000 | g\n",
        line_size * static_cast<std::size_t>(i), i, up >= 0 ? "@" : "~",
        line_size * static_cast<std::size_t>(up >= 0 ? up : i),
        line_size * static_cast<std::size_t>(down >= 0 ? down : i));
    data += line;
    std::snprintf(line, sizeof line, "n%02d n 1 0 1 0 %08zu\n", i,
                  line_size * static_cast<std::size_t>(i));
    index += line;
  }
  Status status = ParseDataFile(data, Pos::kNoun, "data.noun", &db.synsets[0]);
  EXPECT_TRUE(status.ok) << status.message;
  status = ParseIndexFile(index, Pos::kNoun, "index.noun", &db.index[0]);
  EXPECT_TRUE(status.ok) << status.message;
  EXPECT_TRUE(CrossCheck(db).ok);
  return db;
}

TEST(ChainMapping, DeepChainsAreCutToThirtyOneCodes) {
  const Database db = ChainDatabase(40, false);
  KbModel m;
  MappingReport report;
  ASSERT_TRUE(MapDatabase(db, {}, &m, &report).ok);
  // n00 .. n38 have hyponyms; n39 gets a concept too, since as an entry
  // of n38 (its gloss names nothing) it would have n38's definition.
  ASSERT_EQ(m.concepts.size(), 40u);
  std::size_t longest = 0;
  for (std::size_t c = 0; c < m.concepts.size(); ++c) {
    std::size_t length = 0;
    for (int at = static_cast<int>(c); at >= 0 && length <= 40;
         at = m.concepts[static_cast<std::size_t>(at)].hypernym) {
      ++length;
    }
    longest = std::max(longest, length);
  }
  EXPECT_EQ(longest, static_cast<std::size_t>(kMaxPathLength));
  // n30 lies at the limit; everything below it becomes its sibling under
  // n29.
  EXPECT_EQ(HypernymOf(m, "n30/n1"), "n29/n1");
  EXPECT_EQ(HypernymOf(m, "n31/n1"), "n29/n1");
  EXPECT_EQ(HypernymOf(m, "n38/n1"), "n29/n1");
  EXPECT_EQ(HypernymOf(m, "n39/n1"), "n29/n1");
  EXPECT_EQ(report.rehung_for_depth, 9u);
  EXPECT_THAT(SensesOf(m, "n39"), ElementsAre("n: n39/n1"));
  // Frames follow the cut taxonomy.
  EXPECT_EQ(m.frames[38].chain.size(),
            static_cast<std::size_t>(kMaxPathLength));
}

// A noun database of the synsets given, each with its "@" hypernyms and
// "^" also-see links (places in the list). Every line is padded to one
// length so that offsets can be computed before writing.
struct GeneratedNoun {
  const char* word;
  std::vector<int> hypernyms;
  std::vector<int> also_see = {};
};

Database NounDatabase(const std::vector<GeneratedNoun>& nouns) {
  constexpr std::size_t kLine = 100;
  Database db;
  db.data_files[0] = "data.noun";
  db.index_files[0] = "index.noun";
  std::string data, index;
  for (std::size_t i = 0; i < nouns.size(); ++i) {
    char head[64];
    std::snprintf(head, sizeof head, "%08zu 03 n 01 %s 0 %03zu", i * kLine,
                  nouns[i].word,
                  nouns[i].hypernyms.size() + nouns[i].also_see.size());
    std::string line = head;
    for (const auto& [symbol, targets] :
         {std::pair<const char*, const std::vector<int>*>{"@", &nouns[i].hypernyms},
          {"^", &nouns[i].also_see}}) {
      for (int h : *targets) {
        char pointer[32];
        std::snprintf(pointer, sizeof pointer, " %s %08zu n 0000", symbol,
                      static_cast<std::size_t>(h) * kLine);
        line += pointer;
      }
    }
    line += " | g";
    line.resize(kLine - 1, '-');
    data += line + "\n";
    char entry[64];
    std::snprintf(entry, sizeof entry, "%s n 1 0 1 0 %08zu\n", nouns[i].word,
                  i * kLine);
    index += entry;
  }
  Status status = ParseDataFile(data, Pos::kNoun, "data.noun", &db.synsets[0]);
  EXPECT_TRUE(status.ok) << status.message;
  status = ParseIndexFile(index, Pos::kNoun, "index.noun", &db.index[0]);
  EXPECT_TRUE(status.ok) << status.message;
  EXPECT_TRUE(CrossCheck(db).ok);
  return db;
}

// Nouns t; a under t; b under a; x under a and b, in that order.
Database TwoHypernymDatabase() {
  return NounDatabase({{"t", {}}, {"a", {0}}, {"b", {1}}, {"x", {1, 2}}});
}

// Leaves get concepts wherever they lie in the file, the first synset of
// the database included. x's second hypernym keeps its definition apart
// from t's, so only the leaf choice can make it a concept.
TEST(ChainMapping, EveryLeafMayBecomeAConceptTheFirstSynsetIncluded) {
  const Database db = NounDatabase({{"x", {1, 2}}, {"t", {}}, {"z", {}}});
  for (const LeafConcepts which : {LeafConcepts::kNone, LeafConcepts::kAll}) {
    const bool all = which == LeafConcepts::kAll;
    SCOPED_TRACE(all ? "all" : "none");
    MappingOptions options;
    options.leaf_concepts = which;
    KbModel m;
    MappingReport report;
    ASSERT_TRUE(MapDatabase(db, options, &m, &report).ok);
    EXPECT_EQ(HypernymOf(m, "x/n1"), all ? "t/n1" : "(not a concept)");
    EXPECT_EQ(report.promoted_leaves, all ? 1u : 0u);
    EXPECT_THAT(SensesOf(m, "x"),
                ElementsAre(all ? "n: x/n1 (hypernym: z/n1)"
                                : "n: t/n1 (hypernym: z/n1)"));
  }
}

TEST(ChainMapping, LinkedSynsetsShareTheirClusterInTheirFrames) {
  // a and b are linked as alike (a names b), c is not; each has a hyponym,
  // so that all three are concepts with frames.
  const Database db =
      NounDatabase({{"t", {}}, {"a", {0}, {2}}, {"b", {0}, {1}}, {"c", {0}},
                    {"x", {1}}, {"y", {2}}, {"z", {3}}});
  // (Without the frame's own gloss node, which is not the point here.)
  MappingOptions options;
  options.frame_gloss_self = false;
  KbModel m;
  MappingReport report;
  ASSERT_TRUE(MapDatabase(db, options, &m, &report).ok);
  EXPECT_EQ(m.roles.back(), "similar");
  const std::string text = KbText(m);
  EXPECT_THAT(text, HasSubstr("\nframe a/n1 = t/n1 (a/n1, similar: a/n1, "
                              "similar: b/n1)\n"));
  EXPECT_THAT(text, HasSubstr("\nframe b/n1 = t/n1 (b/n1, similar: b/n1, "
                              "similar: a/n1)\n"));
  EXPECT_THAT(text, HasSubstr("\nframe c/n1 = t/n1 (c/n1)\n"));
  // Without links, or with them left out, the role is not declared.
  MappingOptions without = options;
  without.similar_clusters = false;
  KbModel plain;
  ASSERT_TRUE(MapDatabase(db, without, &plain, &report).ok);
  EXPECT_EQ(plain.roles.back(), "sense");
  EXPECT_THAT(KbText(plain), HasSubstr("\nframe a/n1 = t/n1 (a/n1)\n"));

  // The same when the synset linked to is the first concept of the file.
  const Database first = NounDatabase(
      {{"a", {}, {1}}, {"b", {}, {0}}, {"x", {0}}, {"y", {1}}});
  ASSERT_TRUE(MapDatabase(first, options, &m, &report).ok);
  ASSERT_EQ(m.concepts.front().name, "a/n1");
  EXPECT_THAT(KbText(m), HasSubstr("\nframe b/n1 = b/n1 (similar: b/n1, "
                                   "similar: a/n1)\n"));
  // And its own frame holds it among its gloss words.
  ASSERT_TRUE(MapDatabase(first, {}, &m, &report).ok);
  EXPECT_THAT(KbText(m), HasSubstr("\nframe a/n1 = a/n1 (gloss: a/n1, "
                                   "similar: a/n1, similar: b/n1)\n"));
}

// The cut of deep chains holds wherever the deep concept lies in the file:
// here the first synset of the file (the first concept) lies 30 levels
// down, and its hyponym is hung beside it, under its hypernym.
TEST(ChainMapping, AChainIsCutWhereverItsConceptsComeInTheFile) {
  std::vector<GeneratedNoun> nouns;
  std::vector<std::string> words = {"deep"};
  for (int level = 0; level < 30; ++level) {
    words.push_back("d" + std::to_string(level));
  }
  words.push_back("below");
  words.push_back("leaf");
  nouns.push_back({words[0].c_str(), {30}});        // under d29
  nouns.push_back({words[1].c_str(), {}});          // d0, the root
  for (int i = 2; i <= 30; ++i) nouns.push_back({words[i].c_str(), {i - 1}});
  nouns.push_back({words[31].c_str(), {0}});        // below deep
  nouns.push_back({words[32].c_str(), {31}});       // so that below has one
  const Database db = NounDatabase(nouns);
  KbModel m;
  MappingReport report;
  ASSERT_TRUE(MapDatabase(db, {}, &m, &report).ok);
  ASSERT_EQ(m.concepts.front().name, "deep/n1");
  EXPECT_EQ(HypernymOf(m, "deep/n1"), "d29/n1");
  EXPECT_EQ(HypernymOf(m, "below/n1"), "d29/n1");
  EXPECT_GE(report.rehung_for_depth, 1u);
}

TEST(ChainMapping, TheDeepestHypernymPlacesASynsetAndTheOthersDefineIt) {
  const Database db = TwoHypernymDatabase();
  for (const bool deepest : {true, false}) {
    SCOPED_TRACE(deepest ? "deepest" : "first");
    MappingOptions options;
    options.deepest_hypernym = deepest;
    KbModel m;
    MappingReport report;
    ASSERT_TRUE(MapDatabase(db, options, &m, &report).ok);
    // x is a leaf: an entry on the concept of the hypernym it hangs under,
    // the other hypernym a node of its definition.
    EXPECT_THAT(SensesOf(m, "x"),
                ElementsAre(deepest ? "n: b/n1 (hypernym: a/n1)"
                                    : "n: a/n1 (hypernym: b/n1)"));
  }
}

TEST(ChainMapping, FramesHoldTheChainsOfEveryHypernym) {
  // t the top, a and q under it, p under a; x under p, q and the second
  // top r; z under x, w under z. x hangs under p (the longest chain above
  // it).
  const Database db =
      NounDatabase({{"t", {}}, {"a", {0}}, {"p", {1}}, {"q", {0}},
                    {"r", {}}, {"x", {2, 3, 4}}, {"z", {5}}, {"w", {6}}});
  const struct {
    FrameHypernyms which;
    const char* x_frame;
    const char* z_frame;
  } cases[] = {
      // r's chain meets none of x's classes, so it stays out.
      {FrameHypernyms::kAll, "t/n1 (a/n1 (p/n1 (x/n1)), q/n1)",
       "t/n1 (a/n1 (p/n1 (x/n1 (z/n1))), q/n1)"},
      // z's own hypernym is x alone.
      {FrameHypernyms::kOwn, "t/n1 (a/n1 (p/n1 (x/n1)), q/n1)",
       "t/n1 (a/n1 (p/n1 (x/n1 (z/n1))))"},
      {FrameHypernyms::kNone, "t/n1 (a/n1 (p/n1 (x/n1)))",
       "t/n1 (a/n1 (p/n1 (x/n1 (z/n1))))"},
  };
  for (const auto& c : cases) {
    MappingOptions options;
    options.frame_hypernyms = c.which;
    options.frame_gloss_self = false;
    KbModel m;
    MappingReport report;
    ASSERT_TRUE(MapDatabase(db, options, &m, &report).ok);
    const std::string text = KbText(m);
    EXPECT_THAT(text, HasSubstr(std::string("\nframe x/n1 = ") + c.x_frame +
                                "\n"));
    EXPECT_THAT(text, HasSubstr(std::string("\nframe z/n1 = ") + c.z_frame +
                                "\n"));
  }
}

TEST(ChainMapping, AHypernymChainThatWouldOverfillAFrameIsLeftOut) {
  // Three chains of 29 nouns under t; x under the last of each, y under
  // x. x's own chain (31 classes) and a second (29 more) fit in 64 nodes,
  // a third would not.
  std::vector<std::string> words{"t"};
  std::vector<GeneratedNoun> nouns{{"t", {}}};
  for (const char prefix : {'a', 'b', 'c'}) {
    for (int k = 1; k <= 29; ++k) {
      words.push_back(prefix + std::to_string(100 + k));
      nouns.push_back(
          {nullptr, {k == 1 ? 0 : static_cast<int>(nouns.size()) - 1}});
    }
  }
  for (std::size_t i = 0; i < nouns.size(); ++i) nouns[i].word = words[i].c_str();
  nouns.push_back({"x", {29, 58, 87}});
  nouns.push_back({"y", {88}});
  const Database db = NounDatabase(nouns);
  KbModel m;
  MappingReport report;
  ASSERT_TRUE(MapDatabase(db, {}, &m, &report).ok);
  const KbFrame& x = m.frames[static_cast<std::size_t>(ConceptIndex(m, "x/n1"))];
  EXPECT_EQ(x.chain.size(), 31u);
  ASSERT_EQ(x.branches.size(), 29u);
  EXPECT_EQ(m.concepts[static_cast<std::size_t>(x.branches.front().concept)].name,
            "b101/n1");
  EXPECT_EQ(m.concepts[static_cast<std::size_t>(x.branches.front().parent)].name,
            "t/n1");
  EXPECT_EQ(m.concepts[static_cast<std::size_t>(x.branches.back().concept)].name,
            "b129/n1");
}

TEST(ChainMapping, HypernymCycleIsAnError) {
  const Database db = ChainDatabase(5, true);
  KbModel m;
  MappingReport report;
  Status status = MapDatabase(db, {}, &m, &report);
  EXPECT_FALSE(status.ok);
  EXPECT_THAT(status.message, HasSubstr("data.noun:1: hypernym chain of 'n00' "
                                        "runs in a cycle, expected a taxonomy "
                                        "without cycles"));
}

TEST(FormatName, QuotesWhatABareNameCannotHold) {
  const struct {
    const char* name;
    const char* written;
  } cases[] = {
      {"dog/n1", "dog/n1"},
      {"o'clock", "o'clock"},
      {"ice cream", "\"ice cream\""},
      {"a:b", "\"a:b\""},
      {"AT&T", "\"AT&T\""},
      {"say \"hi\\\"", "\"say \\\"hi\\\\\\\"\""},
      {"", "\"\""},
      // Each byte the loader reads as punctuation, blanks and controls.
      {"a(b", "\"a(b\""},
      {"a)b", "\"a)b\""},
      {"a,b", "\"a,b\""},
      {"a=b", "\"a=b\""},
      {"a#b", "\"a#b\""},
      {"a*b", "\"a*b\""},
      {"a@b", "\"a@b\""},
      {"a\tb", "\"a\tb\""},
      {"a\x7F" "b", "\"a\x7F" "b\""},
      // The printable bytes beside them, a backslash and UTF-8 stay bare.
      {"!~'/+-.", "!~'/+-."},
      {"a\\b", "a\\b"},
      {"\xE5\x90\xA6", "\xE5\x90\xA6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatName(c.name), c.written) << c.name;
  }
}

}  // namespace
}  // namespace tavrin::tools::wordnet
