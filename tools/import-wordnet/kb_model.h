// kb_model.h - a knowledge base as the importer builds it, before it is
// written out in the knowledge-base text format (docs/kb-format.md).
//
// Concepts and roles are numbered separately here; the writer declares the
// roles first, then the concepts, so the code of concept i in the loaded
// knowledge base is roles.size() + i.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_KB_MODEL_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_KB_MODEL_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::tools::wordnet {

constexpr int kNoHypernym = -1;
constexpr int kNoRole = -1;

struct KbConcept {
  std::string name;
  int hypernym = kNoHypernym;  // index into KbModel::concepts
};

// A child of a definition's root: a role and a concept, with no children of
// its own.
struct KbNode {
  int role = kNoRole;  // index into KbModel::roles
  int concept = 0;
  bool operator==(const KbNode& o) const {
    return role == o.role && concept == o.concept;
  }
};

// A root concept with leaf children.
struct KbDefinition {
  int root = 0;
  std::vector<KbNode> children;
};

// A chain of concepts, outermost first, and leaf nodes hung on the
// outermost: written as A (B (C), role: D). Branches add further classes,
// each under a parent concept already in the chain or in an earlier
// branch, so the frame may be a tree: A (B (C), E (F), role: D).
struct KbFrameBranch {
  int concept = 0;
  int parent = 0;
};

struct KbFrame {
  int concept = 0;
  std::vector<int> chain;
  std::vector<KbFrameBranch> branches;
  std::vector<KbNode> top_children;
};

struct KbEntry {
  std::string word;
  std::string pos;     // "n", "v", "adj", "adv"
  int definition = 0;  // index into KbModel::definitions
  std::uint32_t uses = 0;  // how often the sense was met in use
};

// An irregular form of one part of speech and its base forms.
struct KbForm {
  std::string pos;
  std::string inflected;
  std::vector<std::string> bases;
};

// A word of `pos` ending in `suffix` may be the inflection of the word that
// ends in `replacement` instead.
struct KbSuffix {
  std::string pos;
  std::string suffix;
  std::string replacement;
};

// What a person reads about a synset, and the words of its gloss: written
// as `sense` and `glosswords` lines, once per synset, naming its first
// word's entry.
struct KbSense {
  std::size_t entry = 0;  // index into KbModel::entries
  std::string name;       // "dog.n.01"
  std::string gloss;      // the definition, without the examples
  std::vector<std::string> examples;
  std::vector<std::string> gloss_words;  // words of entries
};

// A typed link between two synsets: `link KIND FROM TO`.
struct KbLink {
  std::string kind;  // "hypernym", "derivation", ...
  std::size_t from = 0;  // index into KbModel::senses
  std::size_t to = 0;
};

struct KbModel {
  std::vector<std::string> header_lines;  // written as comments
  std::vector<std::string> roles;
  std::vector<KbConcept> concepts;
  std::vector<KbFrame> frames;
  std::vector<KbDefinition> definitions;  // shared by the entries of a synset
  // In file order; the entries of one word are consecutive.
  std::vector<KbEntry> entries;
  std::vector<std::vector<std::size_t>> synonym_groups;  // entry indices
  std::vector<std::pair<std::size_t, std::size_t>> antonym_pairs;
  // Word forms for the look-up of typed words: what joins the words of a
  // multi-word entry (empty: not written), irregular forms, suffix rules.
  std::string word_separator;
  std::vector<KbForm> forms;
  std::vector<KbSuffix> suffixes;
  // Senses and their links (empty: not written).
  std::vector<KbSense> senses;
  std::vector<KbLink> links;
};

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_KB_MODEL_H_
