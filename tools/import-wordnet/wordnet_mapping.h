// wordnet_mapping.h - turns a parsed WordNet database into a knowledge-base
// model: which synsets become concepts, how the others are defined, the
// frames, the synonym groups and antonym pairs. docs/wordnet.md explains the
// mapping and why it is as it is.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_WORDNET_MAPPING_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_WORDNET_MAPPING_H_

#include <cstddef>

#include "kb_model.h"
#include "morphology.h"
#include "status.h"
#include "wordnet_database.h"

namespace tavrin::tools::wordnet {

// Codes 0xFFFE and 0xFFFF are never given, so a knowledge base holds at most
// this many concept and role names.
constexpr std::size_t kMaxCodes = 65534;
// A hypernym path holds at most this many concepts, the concept included.
constexpr int kMaxPathLength = 31;
// A definition holds at most 64 nodes: the root and 63 children.
constexpr std::size_t kMaxDefinitionChildren = 63;

// Which leaf synsets (synsets no other synset names as hypernym) get a
// concept of their own from the codes the taxonomy leaves free. Whatever the
// choice, a synset in an antonym pair always gets one (the pair relation
// needs a root-only definition, and two of them must differ), and so do
// leaves whose definitions would otherwise equal another synset's, as far
// as the budget goes.
enum class LeafConcepts {
  kNone,    // only what antonyms and distinct definitions need
  kVerbs,   // also every verb leaf
  // Also the noun leaves that are a tagged sense of one of their words. A
  // noun leaf is a kind of its hypernym; as an entry on the hypernym's
  // concept it scores at least 0.625 against the hypernym and every sibling
  // leaf, above any two concepts one step apart, so a common kind (an inch
  // against a yard, a groom against a bride) needs a concept of its own to
  // be placed by the taxonomy. An adjective satellite is a near synonym of
  // its head, which is what the shared concept says.
  kTaggedNouns,
  kTagged,  // also the leaves that are a tagged sense of one of their words
  kAll,     // every leaf the budget holds, the senses in common use first
};

// Which of a synset's hypernyms other than its taxonomy parent add their
// chains of classes to its concept's frame.
enum class FrameHypernyms {
  kNone,  // the frame holds the taxonomy chain alone
  kOwn,   // also the chains of the synset's own further hypernyms
  kAll,   // also those of every further hypernym above it, at any level
};

struct MappingOptions {
  // Budget of concept and role codes. Below kMaxCodes only to show, on small
  // databases, what happens when the budget is short.
  std::size_t max_codes = kMaxCodes;
  // Give every concept a frame: the chain of its classes from the top.
  bool frames = true;
  // Hang event nouns on their verb with "CoEvent" and substances on what
  // they make with "MaterialOf"; these two roles decide the class of a
  // definition in the score, moving such nouns into the verb taxonomy or
  // next to their product. Off: the same links use the plain roles
  // "derived" and "SubstanceOf".
  bool class_roles = false;
  LeafConcepts leaf_concepts = LeafConcepts::kTaggedNouns;
  // At most this many content words of a synset's gloss become "gloss"
  // nodes of its definition; 0 leaves the glosses out.
  std::size_t gloss_words = 6;
  // At most this many content words of a concept's gloss hang on the top
  // of its frame (0: frames are the chains of classes alone).
  std::size_t frame_gloss_words = 12;
  // With gloss words, a frame also holds its own concept as a "gloss"
  // node, which the frame of a concept whose gloss names it shares.
  bool frame_gloss_self = true;
  // Frames of synsets that WordNet links as alike (also-see, verb groups)
  // hold their cluster: themselves and the linked synsets.
  bool similar_clusters = true;
  // Further hypernyms whose chains the frames hold beside the taxonomy's
  // (as far as a frame's 64 nodes go).
  FrameHypernyms frame_hypernyms = FrameHypernyms::kAll;
  // Gloss nodes also for synsets that are concepts (else only for the
  // synsets defined on another synset's concept).
  bool gloss_on_concepts = true;
  // Verbs without a hypernym hang under a class of their lexicographer file
  // ("Verb/motion") instead of directly under "Verb".
  bool verb_classes = true;
  // A synset's further hypernyms become "hypernym" nodes of its definition.
  bool extra_hypernyms = true;
  // Of a synset's hypernyms, the taxonomy keeps the one with the longest
  // chain above it (the most specific class: "puppy" goes under "dog", not
  // under "young mammal"); else the first, in WordNet's order.
  bool deepest_hypernym = true;
  // Each synset of an antonym pair hangs under a structural pole of its own
  // ("Pole/hot/adj1"), which moves the two sides of a pair apart.
  bool antonym_poles = true;
  // How many structural levels a pole has (1: the synset one level lower),
  // for nouns, adjectives and adverbs, and for verbs.
  std::size_t antonym_pole_levels = 1;
  std::size_t verb_antonym_pole_levels = 4;
};

struct MappingReport {
  std::size_t synsets = 0;
  std::size_t synset_concepts = 0;  // synsets kept as concepts
  std::size_t structural_concepts =
      0;                               // part-of-speech tops, attribute classes
  std::size_t promoted_leaves = 0;     // leaf synsets made concepts
  std::size_t promoted_antonyms = 0;   // of them, for an antonym pair
  std::size_t promoted_distinct = 0;   // of them, to keep definitions apart
  std::size_t sense_marked = 0;        // definitions told apart by a "sense" node
  std::size_t distinct_definitions = 0;
  std::size_t demoted_for_budget = 0;  // synsets with hyponyms made entries
  std::size_t rehung_for_depth = 0;    // concepts moved up to keep paths short
  std::size_t capped_definitions = 0;  // definitions cut to 64 nodes
  std::size_t skipped_antonyms = 0;    // antonyms of an entry already paired
};

// Builds `model` from `db`, which ReadDatabase (or CrossCheck) has checked.
// Fails on a hypernym cycle or when the code budget cannot hold the
// taxonomy's roots and the roles.
Status MapDatabase(const Database& db, const MappingOptions& options,
                   KbModel* model, MappingReport* report);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_WORDNET_MAPPING_H_
