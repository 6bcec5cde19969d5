// mapping_test_support.h - views of a mapped knowledge-base model for the
// mapping tests: concepts by name, definitions written out as text.
#ifndef TAVRIN_TESTS_TOOLS_MAPPING_TEST_SUPPORT_H_
#define TAVRIN_TESTS_TOOLS_MAPPING_TEST_SUPPORT_H_

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kb_model.h"
#include "wordnet_mapping.h"

namespace tavrin::tools::wordnet {

inline int ConceptIndex(const KbModel& m, const std::string& name) {
  for (std::size_t i = 0; i < m.concepts.size(); ++i) {
    if (m.concepts[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

inline std::string HypernymOf(const KbModel& m, const std::string& name) {
  int c = ConceptIndex(m, name);
  if (c < 0) return "(not a concept)";
  int h = m.concepts[static_cast<std::size_t>(c)].hypernym;
  return h < 0 ? "(root)" : m.concepts[static_cast<std::size_t>(h)].name;
}

inline std::string Render(const KbModel& m, const KbDefinition& def) {
  std::string text = m.concepts[static_cast<std::size_t>(def.root)].name;
  for (std::size_t i = 0; i < def.children.size(); ++i) {
    const KbNode& n = def.children[i];
    text += i == 0 ? " (" : ", ";
    text += m.roles[static_cast<std::size_t>(n.role)] + ": " +
            m.concepts[static_cast<std::size_t>(n.concept)].name;
  }
  if (!def.children.empty()) text += ")";
  return text;
}

// Definitions of a word's entries, in entry order, as "pos: definition".
inline std::vector<std::string> SensesOf(const KbModel& m,
                                         const std::string& word) {
  std::vector<std::string> senses;
  for (const KbEntry& e : m.entries) {
    if (e.word == word) {
      senses.push_back(
          e.pos + ": " +
          Render(m, m.definitions[static_cast<std::size_t>(e.definition)]));
    }
  }
  return senses;
}

inline std::vector<std::string> WordsOf(
    const KbModel& m, const std::vector<std::size_t>& entries) {
  std::vector<std::string> words;
  for (std::size_t e : entries) words.push_back(m.entries[e].word);
  return words;
}

// How many of the model's definitions differ from all others. The loader
// sorts children, so two definitions are equal when their roots and their
// multisets of children are.
inline std::size_t DistinctDefinitions(const KbModel& m) {
  std::set<std::vector<std::pair<int, int>>> keys;
  for (const KbDefinition& def : m.definitions) {
    std::vector<std::pair<int, int>> key;
    for (const KbNode& n : def.children) key.emplace_back(n.role, n.concept);
    std::sort(key.begin(), key.end());
    key.insert(key.begin(), {-1, def.root});
    keys.insert(std::move(key));
  }
  return keys.size();
}

// Options that leave the taxonomy as the hypernyms, heads and attributes
// give it, with no leaf concepts and nothing from the glosses, so that a
// test sees one rule at a time.
inline MappingOptions PlainTaxonomy() {
  MappingOptions options;
  options.leaf_concepts = LeafConcepts::kNone;
  options.gloss_words = 0;
  options.verb_classes = false;
  options.extra_hypernyms = false;
  options.antonym_poles = false;
  return options;
}

// Roles and concepts of the taxonomy before any leaf gets a code: what a
// budget must hold before leaves are promoted. Valid for a mapping without
// "sense" concepts.
inline std::size_t TaxonomyCodes(const KbModel& m,
                                 const MappingReport& report) {
  return m.roles.size() + report.structural_concepts + report.synset_concepts -
         report.promoted_leaves;
}

// Codes the mapping keeps aside for "sense" concepts before it promotes
// leaves.
inline constexpr std::size_t kSenseCodes = 32;

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TESTS_TOOLS_MAPPING_TEST_SUPPORT_H_
