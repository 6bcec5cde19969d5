// Every synset its own definition: leaves promoted to concepts where two
// definitions would be equal, "sense" nodes where the codes run out, and
// the antonym pairs' root-only definitions kept apart by concepts of their
// own under poles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "kb_writer.h"
#include "mapping_test_support.h"
#include "wordnet_database.h"
#include "wordnet_mapping.h"

namespace tavrin::tools::wordnet {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class EveryDefinitionDistinct : public ::testing::Test {
 protected:
  void SetUp() override {
    Status status = ReadDatabase(TAVRIN_WORDNET_FIXTURE, &db_);
    ASSERT_TRUE(status.ok) << status.message;
  }
  KbModel Map(const MappingOptions& options) {
    KbModel model;
    Status status = MapDatabase(db_, options, &model, &report_);
    EXPECT_TRUE(status.ok) << status.message;
    return model;
  }
  Database db_;
  MappingReport report_;
};

TEST_F(EveryDefinitionDistinct, OnEverySynsetOfTheFixture) {
  MappingOptions plain = PlainTaxonomy();
  MappingOptions all_leaves;
  all_leaves.leaf_concepts = LeafConcepts::kAll;
  MappingOptions class_roles;
  class_roles.class_roles = true;
  MappingOptions no_glosses;
  no_glosses.gloss_words = 0;
  no_glosses.extra_hypernyms = false;
  const struct {
    const char* name;
    MappingOptions options;
  } cases[] = {{"defaults", {}},
               {"plain taxonomy", plain},
               {"all leaves", all_leaves},
               {"class roles", class_roles},
               {"no glosses, no extra hypernyms", no_glosses}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KbModel m = Map(c.options);
    ASSERT_EQ(m.definitions.size(), 21u);
    EXPECT_EQ(DistinctDefinitions(m), 21u);
    EXPECT_EQ(report_.distinct_definitions, 21u);
    // The fixture's budget is ample: no definition needs a sense node.
    EXPECT_EQ(report_.sense_marked, 0u);
    EXPECT_EQ(ConceptIndex(m, "Sense/1"), -1);
  }
}

TEST_F(EveryDefinitionDistinct,
       AntonymsAreRootOnlyConceptsUnderPolesOfTheirOwn) {
  const KbModel m = Map({});
  ASSERT_EQ(m.antonym_pairs.size(), 2u);
  std::set<int> roots;
  for (const auto& [a, b] : m.antonym_pairs) {
    for (std::size_t entry : {a, b}) {
      SCOPED_TRACE(m.entries[entry].word);
      const KbDefinition& def =
          m.definitions[static_cast<std::size_t>(m.entries[entry].definition)];
      EXPECT_TRUE(def.children.empty());
      roots.insert(def.root);
      // The root is the synset's own concept, alone under its pole; the
      // pole under the synset's hypernym.
      const KbConcept& concept = m.concepts[static_cast<std::size_t>(def.root)];
      ASSERT_GE(concept.hypernym, 0);
      const KbConcept& pole =
          m.concepts[static_cast<std::size_t>(concept.hypernym)];
      EXPECT_EQ(pole.name, "Pole/" + concept.name);
    }
  }
  EXPECT_EQ(roots.size(), 4u);
  EXPECT_EQ(HypernymOf(m, "Pole/glimmet/n1"), "critter/n1");
  EXPECT_EQ(HypernymOf(m, "Pole/flurb/n1"), "critter/n1");
  // Only antonyms get poles.
  std::size_t poles = 0;
  for (const KbConcept& c : m.concepts) {
    poles += c.name.rfind("Pole/", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(poles, 4u);

  // Without poles the concepts hang under the hypernym itself, still
  // root-only and apart.
  MappingOptions options;
  options.antonym_poles = false;
  const KbModel flat = Map(options);
  EXPECT_EQ(HypernymOf(flat, "glimmet/n1"), "critter/n1");
  EXPECT_EQ(HypernymOf(flat, "toasty/adj1"), "Attribute/heatiness/n1");
  EXPECT_EQ(report_.promoted_antonyms, 2u);
  EXPECT_THAT(SensesOf(flat, "flurb"), ::testing::ElementsAre("n: flurb/n1"));
  EXPECT_EQ(ConceptIndex(flat, "Pole/flurb/n1"), -1);
}

// Under a budget that holds the taxonomy and a few codes more, the codes
// kept for sense nodes must not be taken from the antonyms: an antonym
// with a sense node is no longer root-only, and the pair relation is lost
// (the index builder warns, and `rel` no longer answers it). So the
// antonyms are promoted before the sense codes are set aside.
TEST_F(EveryDefinitionDistinct,
       AntonymsStayRootOnlyUnderATightBudgetWithoutPoles) {
  MappingOptions options;
  options.antonym_poles = false;
  const std::size_t taxonomy = TaxonomyCodes(Map(options), report_);
  // Two spare codes are enough for the one leaf pair (toasty and chilly are
  // adjective heads, concepts anyway).
  for (std::size_t spare = 2; spare <= kSenseCodes + 4; ++spare) {
    SCOPED_TRACE(spare);
    options.max_codes = taxonomy + spare;
    const KbModel m = Map(options);
    for (const auto& [a, b] : m.antonym_pairs) {
      const KbDefinition& da =
          m.definitions[static_cast<std::size_t>(m.entries[a].definition)];
      const KbDefinition& db =
          m.definitions[static_cast<std::size_t>(m.entries[b].definition)];
      EXPECT_TRUE(da.children.empty()) << m.entries[a].word;
      EXPECT_TRUE(db.children.empty()) << m.entries[b].word;
      EXPECT_NE(da.root, db.root);
    }
  }
}

// A noun taxonomy of a root, one class under it and `leaves` leaves under
// the class, all without relations or gloss words: every leaf's definition
// would be the class alone, as is the class's own. Every line has the same
// length, so offsets follow from the line number.
Database IdenticalLeaves(int leaves) {
  Database db;
  db.data_files[0] = "data.noun";
  db.index_files[0] = "index.noun";
  const char kLine[] = "%08zu 03 n 01 w%03d 0 001 %c %08zu n 0000 | g\n";
  char line[128];
  const std::size_t line_size = static_cast<std::size_t>(std::snprintf(
      line, sizeof line, kLine, std::size_t{0}, 0, '@', std::size_t{0}));
  std::string data, index;
  for (int i = 0; i < leaves + 2; ++i) {
    const std::size_t at = line_size * static_cast<std::size_t>(i);
    // w000 is the root (its pointer is a hyponym one), w001 the class.
    const std::size_t target = i == 0 ? line_size : i == 1 ? 0 : line_size;
    std::snprintf(line, sizeof line, kLine, at, i, i == 0 ? '~' : '@', target);
    data += line;
    std::snprintf(line, sizeof line, "w%03d n 1 0 1 0 %08zu\n", i, at);
    index += line;
  }
  Status status = ParseDataFile(data, Pos::kNoun, "data.noun", &db.synsets[0]);
  EXPECT_TRUE(status.ok) << status.message;
  status = ParseIndexFile(index, Pos::kNoun, "index.noun", &db.index[0]);
  EXPECT_TRUE(status.ok) << status.message;
  EXPECT_TRUE(CrossCheck(db).ok);
  return db;
}

// The definitions of the entries as the file writes them, "= ..." to the
// end of the line.
std::vector<std::string> WrittenDefinitions(const KbModel& m) {
  std::vector<std::string> definitions;
  const std::string text = KbText(m);
  for (std::size_t at = text.find("\nentry "); at != std::string::npos;
       at = text.find("\nentry ", at + 1)) {
    const std::size_t from = text.find(" = ", at);
    definitions.push_back(text.substr(from, text.find('\n', from) - from));
  }
  return definitions;
}

TEST(SenseNodes, TellApartWhatTheCodesCannot) {
  const Database db = IdenticalLeaves(6);
  KbModel m;
  MappingReport report;
  ASSERT_TRUE(MapDatabase(db, {}, &m, &report).ok);
  // 15 roles and the two synsets with hyponyms. The class is a concept, so
  // an ample budget gives every leaf a concept of its own.
  ASSERT_EQ(TaxonomyCodes(m, report), 17u);
  EXPECT_EQ(report.promoted_distinct, 6u);
  EXPECT_EQ(report.sense_marked, 0u);
  EXPECT_EQ(DistinctDefinitions(m), 8u);

  const struct {
    std::size_t spare;  // codes beyond the taxonomy
    std::size_t promoted;
    std::size_t sense_marked;
    std::size_t distinct;
  } cases[] = {
      // No code to spare: the collisions stay, and the report says so.
      {0, 0, 0, 2},
      // One "sense" concept: the leaves get one, two, three... sense nodes.
      {1, 0, 6, 8},
      // Two: {1}, {2}, {1,1}, {1,2}, {2,2}, {1,1,1}.
      {2, 0, 6, 8},
      // Codes beyond those kept for sense nodes go to leaves first, the
      // earlier ones in file order; the rest get sense nodes.
      {kSenseCodes + 2, 2, 4, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spare);
    MappingOptions options;
    options.max_codes = 17 + c.spare;
    ASSERT_TRUE(MapDatabase(db, options, &m, &report).ok);
    EXPECT_LE(m.roles.size() + m.concepts.size(), options.max_codes);
    EXPECT_EQ(report.promoted_distinct, c.promoted);
    EXPECT_EQ(report.sense_marked, c.sense_marked);
    EXPECT_EQ(report.distinct_definitions, c.distinct);
    EXPECT_EQ(DistinctDefinitions(m), c.distinct);
    const std::vector<std::string> written = WrittenDefinitions(m);
    ASSERT_EQ(written.size(), 8u);
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()).size(),
              c.distinct);
    for (const KbDefinition& def : m.definitions) {
      EXPECT_LE(def.children.size(), kMaxDefinitionChildren);
    }
  }

  // The class keeps its definition; with one sense concept the leaves count
  // up in it.
  MappingOptions options;
  options.max_codes = 18;
  ASSERT_TRUE(MapDatabase(db, options, &m, &report).ok);
  EXPECT_THAT(SensesOf(m, "w001"), ::testing::ElementsAre("n: w001/n1"));
  EXPECT_THAT(SensesOf(m, "w002"),
              ::testing::ElementsAre("n: w001/n1 (sense: Sense/1)"));
  EXPECT_THAT(SensesOf(m, "w004"),
              ::testing::ElementsAre("n: w001/n1 (sense: Sense/1, sense: "
                                     "Sense/1, sense: Sense/1)"));
  EXPECT_EQ(HypernymOf(m, "Sense/1"), "(root)");
}

// With one sense concept the k-th further member of a group gets k sense
// nodes; a definition holds at most 63 children, so a group of more than
// 64 leaves cannot be told apart this way. The mapping keeps every
// definition within 63 children even then (else the loader would refuse
// the file: "definition has more than 64 nodes"); the rest stay colliding,
// which the report counts.
TEST(SenseNodes, StayWithinTheChildLimitForLargeGroups) {
  const Database db = IdenticalLeaves(70);
  KbModel m;
  MappingReport report;
  MappingOptions options;
  options.max_codes = 18;  // the taxonomy and one code
  ASSERT_TRUE(MapDatabase(db, options, &m, &report).ok);
  for (const KbDefinition& def : m.definitions) {
    EXPECT_LE(def.children.size(), kMaxDefinitionChildren);
  }
  // The class keeps its definition, 63 leaves get 1 to 63 sense nodes, and
  // the last 7 stay on the class's definition: 65 distinct of 72.
  EXPECT_EQ(report.sense_marked, 63u);
  EXPECT_EQ(report.distinct_definitions, 65u);
  EXPECT_EQ(DistinctDefinitions(m), 65u);
}

}  // namespace
}  // namespace tavrin::tools::wordnet
