#include "wordnet_mapping.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "gloss_words.h"

namespace tavrin::tools::wordnet {
namespace {

// Roles in declaration order. "CoEvent" is declared before "MaterialOf" so
// that, in the rare definition holding both, the library's sibling order puts
// the event first and the event decides the class. The order also ranks the
// children when a definition would exceed 64 nodes.
enum Role : int {
  kCoEvent,
  kMaterialOf,
  kPartOf,
  kMemberOf,
  kSubstanceOf,
  kAttribute,
  kEntails,
  kCauses,
  kTopicDomain,
  kRegionDomain,
  kUsageDomain,
  kDerived,
  kHypernym,
  kGloss,
  kSense,
  kSimilar,
  kRoleCount
};
constexpr std::array<std::string_view, kRoleCount> kRoleNames = {
    "CoEvent",     "MaterialOf",   "PartOf",      "MemberOf",
    "SubstanceOf", "attribute",    "entails",     "causes",
    "TopicDomain", "RegionDomain", "UsageDomain", "derived",
    "hypernym",    "gloss",        "sense",       "similar"};

// Names of the verb lexicographer files (29 to 43), the classes of the verb
// taxonomy's tops.
std::string_view VerbFileName(int lex_file) {
  static constexpr std::string_view kNames[] = {
      "body",     "change",     "cognition",  "communication", "competition",
      "consumption", "contact", "creation",   "emotion",       "motion",
      "perception", "possession", "social",   "stative",       "weather"};
  if (lex_file < 29 || lex_file > 43) return "other";
  return kNames[lex_file - 29];
}

// Lexicographer files whose nouns name acts, events and processes: such a
// noun is the event its derived verb names.
bool IsEventNounFile(int lex_file) {
  return lex_file == 4 || lex_file == 11 || lex_file == 22;
}

// The role of a pointer symbol in a definition, or kNoRole. A definition
// says what a synset belongs to, not what belongs to it: holonyms are kept,
// and meronyms, the same links seen from the whole, are left out (the parts'
// definitions hold them, and a whole's list of parts can run to dozens).
// Derivation links between nouns and verbs are left out too: they join word
// forms, not meanings, and only an event noun's link to its verb is kept, as
// "CoEvent" (see BuildDefinitions). Adjectives and adverbs keep the noun or
// adjective they pertain to, or the verb they are the participle of, as
// "derived": for them it is the meaning. Taxonomy, synonym and antonym
// pointers are carried elsewhere; similar-to, also-see, verb groups and
// domain members say nothing a definition should hold.
int RoleOfPointer(std::string_view symbol, bool class_roles) {
  static const std::unordered_map<std::string_view, int> kRoles = {
      {"#p", kPartOf},      {"#m", kMemberOf},     {"#s", kMaterialOf},
      {"=", kAttribute},    {"*", kEntails},       {">", kCauses},
      {";c", kTopicDomain}, {";r", kRegionDomain}, {";u", kUsageDomain},
      {"\\", kDerived},     {"<", kDerived}};
  auto it = kRoles.find(symbol);
  if (it == kRoles.end()) return kNoRole;
  if (it->second == kMaterialOf && !class_roles) return kSubstanceOf;
  return it->second;
}

// Codes kept aside for "sense" concepts (see MarkRemainingCollisions).
constexpr std::size_t kSenseCodes = 32;

// Steps `digits`, a nondecreasing run of values below `base`, to the next
// one: the last digit that can grow grows and the digits after it take its
// value; when none can, the run grows by one digit, all zeros.
void NextMultiset(std::vector<std::size_t>* digits, std::size_t base) {
  for (std::size_t i = digits->size(); i-- > 0;) {
    if ((*digits)[i] + 1 < base) {
      const std::size_t value = (*digits)[i] + 1;
      for (std::size_t j = i; j < digits->size(); ++j) (*digits)[j] = value;
      return;
    }
  }
  digits->assign(digits->size() + 1, 0);
}

bool IsHypernymPointer(std::string_view symbol) {
  return symbol == "@" || symbol == "@i";
}

std::string_view PosTag(Pos pos) {
  static constexpr std::string_view kTags[] = {"n", "v", "adj", "adv"};
  return kTags[static_cast<int>(pos)];
}

// Builds the model step by step; members hold the state the steps share.
class Mapper {
 public:
  Mapper(const Database& db, const MappingOptions& options, KbModel* model,
         MappingReport* report)
      : db_(db), options_(options), model_(*model), report_(*report) {}

  Status Run() {
    model_.roles.assign(kRoleNames.begin(), kRoleNames.end());
    // "similar", the last role, only where some synset has a cluster.
    if (!HasClusters()) model_.roles.pop_back();
    IndexSynsets();
    Status status = IndexSenses();
    if (status.ok) status = ChooseParents();
    if (status.ok) status = OrderByDepth();
    if (!status.ok) return status;
    BuildEntries();
    BuildAntonyms();
    if (options_.antonym_poles) {
      AddAntonymPoles();
      status = OrderByDepth();
      if (!status.ok) return status;
    }
    FindGlossWords();
    status = MarkConcepts();
    // Promoting leaves whose definitions collide changes the concepts that
    // other definitions name, so the taxonomy and the definitions are built
    // again until nothing collides or no code is left.
    for (int pass = 0; status.ok; ++pass) {
      status = BuildTaxonomy();
      if (status.ok) BuildDefinitions();
      if (!status.ok || pass == 2 || !PromoteColliding()) break;
    }
    if (!status.ok) return status;
    MarkRemainingCollisions();
    BuildFrames();
    BuildSynonymGroups();
    return status;
  }

 private:
  // Tree nodes: the synsets (ids 0 .. synset_count_ - 1, parts of speech in
  // file order) and after them the structural concepts.
  struct TreeNode {
    int parent = -1;
    bool concept = false;
    bool structural = false;
    std::string name;  // structural nodes only; synsets are named later
  };

  const Synset& SynsetAt(int id) const {
    const auto& [pos, index] = synset_place_[static_cast<std::size_t>(id)];
    return db_.synsets[pos][index];
  }
  std::string_view DataFile(int id) const {
    return db_.data_files[synset_place_[static_cast<std::size_t>(id)].first];
  }
  int IdOf(Pos pos, std::uint32_t offset) const {
    std::ptrdiff_t at = FindSynset(db_, pos, offset);
    return at < 0 ? -1 : base_[static_cast<int>(pos)] + static_cast<int>(at);
  }

  void IndexSynsets() {
    for (std::size_t p = 0; p < kPosCount; ++p) {
      base_[p] = static_cast<int>(synset_place_.size());
      for (std::size_t i = 0; i < db_.synsets[p].size(); ++i) {
        synset_place_.emplace_back(p, i);
      }
    }
    synset_count_ = static_cast<int>(synset_place_.size());
    nodes_.resize(static_cast<std::size_t>(synset_count_));
    report_.synsets = static_cast<std::size_t>(synset_count_);
  }

  // Sense number of every distinct word of every synset, from the index:
  // the word's position in its lemma's list, from 1.
  Status IndexSenses() {
    words_.resize(static_cast<std::size_t>(synset_count_));
    for (std::size_t p = 0; p < kPosCount; ++p) {
      std::unordered_map<std::string_view, const IndexLine*> by_lemma;
      for (const IndexLine& line : db_.index[p]) by_lemma[line.lemma] = &line;
      for (std::size_t i = 0; i < db_.synsets[p].size(); ++i) {
        const Synset& s = db_.synsets[p][i];
        auto& words = words_[static_cast<std::size_t>(base_[p]) + i];
        for (const std::string& written : s.words) {
          SynsetWord word;
          word.lemma = NormalizedLemma(written);
          // A lemma written twice in one synset (in two spellings that fold
          // to one) is one entry.
          for (std::size_t k = 0; k < words.size(); ++k) {
            if (words[k].lemma == word.lemma)
              word.same_as = static_cast<int>(k);
          }
          auto it = by_lemma.find(word.lemma);
          const std::vector<std::uint32_t>* offsets =
              it == by_lemma.end() ? nullptr : &it->second->offsets;
          auto at = offsets
                        ? std::find(offsets->begin(), offsets->end(), s.offset)
                        : std::vector<std::uint32_t>::const_iterator();
          if (!offsets || at == offsets->end()) {
            return Status::Error(db_.data_files[p] + ":" +
                                 std::to_string(s.line) + ": word '" + written +
                                 "' has no sense in " + db_.index_files[p] +
                                 ", expected an index line listing this "
                                 "synset");
          }
          word.sense = static_cast<int>(at - offsets->begin()) + 1;
          word.tagged = static_cast<std::uint32_t>(word.sense) <=
                        it->second->tagged_senses;
          words.push_back(std::move(word));
        }
      }
    }
    return Status::Ok();
  }

  int AddStructural(std::string name, int parent) {
    TreeNode node;
    node.parent = parent;
    node.concept = true;
    node.structural = true;
    node.name = std::move(name);
    nodes_.push_back(std::move(node));
    structural_order_.push_back(static_cast<int>(nodes_.size()) - 1);
    return static_cast<int>(nodes_.size()) - 1;
  }

  int Top(Pos pos) {
    static constexpr std::string_view kTopNames[] = {"", "Verb", "Adjective",
                                                     "Adverb"};
    int& top = tops_[static_cast<int>(pos)];
    if (top < 0)
      top = AddStructural(std::string(kTopNames[static_cast<int>(pos)]), -1);
    return top;
  }

  // The class of the verb tops of one lexicographer file, or the verb top.
  int VerbClass(int lex_file) {
    if (!options_.verb_classes) return Top(Pos::kVerb);
    // Keyed by name: every file outside the verb files is "other".
    const std::string_view name = VerbFileName(lex_file);
    auto it = verb_classes_.find(name);
    if (it != verb_classes_.end()) return it->second;
    int parent = Top(Pos::kVerb);
    int node = AddStructural("Verb/" + std::string(name), parent);
    verb_classes_.emplace(name, node);
    return node;
  }

  // The class of the adjectives that express values of one attribute noun.
  int AttributeClass(int noun_id) {
    auto it = attribute_classes_.find(noun_id);
    if (it != attribute_classes_.end()) return it->second;
    int parent = Top(Pos::kAdj);
    int node = AddStructural("Attribute/" + SynsetName(noun_id), parent);
    attribute_classes_.emplace(noun_id, node);
    return node;
  }

  // The taxonomy parent of every synset: the first hypernym ("@", then an
  // instance hypernym "@i") for nouns and verbs, the head for an adjective
  // satellite, the attribute class for an adjective head. Synsets without
  // one hang under the top of their part of speech; nouns keep their own
  // root.
  Status ChooseParents() {
    for (int id = 0; id < synset_count_; ++id) {
      const Synset& s = SynsetAt(id);
      int parent = -1;
      switch (s.pos) {
        case Pos::kNoun:
        case Pos::kVerb: {
          const std::vector<int> candidates = HypernymsOf(id);
          int best_depth = -1;
          for (int candidate : candidates) {
            const int depth = options_.deepest_hypernym ? DagDepth(candidate) : 0;
            if (depth > best_depth) {
              parent = candidate;
              best_depth = depth;
            }
          }
          if (parent < 0 && s.pos == Pos::kVerb) parent = VerbClass(s.lex_file);
          break;
        }
        case Pos::kAdj:
          for (const Pointer& p : s.pointers) {
            if (parent >= 0) break;
            if (s.satellite && p.symbol == "&" && p.target_pos == Pos::kAdj) {
              int head = IdOf(Pos::kAdj, p.target_offset);
              if (head >= 0 && !SynsetAt(head).satellite) parent = head;
            } else if (!s.satellite && p.symbol == "=" &&
                       p.target_pos == Pos::kNoun) {
              int noun = IdOf(Pos::kNoun, p.target_offset);
              if (noun >= 0) parent = AttributeClass(noun);
            }
          }
          if (parent < 0) parent = Top(Pos::kAdj);
          break;
        case Pos::kAdv:
          parent = Top(Pos::kAdv);
          break;
      }
      nodes_[static_cast<std::size_t>(id)].parent = parent;
    }
    taxonomy_parent_.clear();
    for (int id = 0; id < synset_count_; ++id) {
      taxonomy_parent_.push_back(nodes_[static_cast<std::size_t>(id)].parent);
    }
    return Status::Ok();
  }

  // The hypernyms of a noun or verb synset in file order: its "@" pointers,
  // or its instance hypernyms ("@i") when it has none.
  std::vector<int> HypernymsOf(int id) const {
    const Synset& s = SynsetAt(id);
    std::vector<int> found;
    for (std::string_view wanted : {"@", "@i"}) {
      for (const Pointer& p : s.pointers) {
        if (p.symbol != wanted || p.target_pos != s.pos) continue;
        const int target = IdOf(p.target_pos, p.target_offset);
        if (target >= 0 &&
            std::find(found.begin(), found.end(), target) == found.end()) {
          found.push_back(target);
        }
      }
      if (!found.empty()) break;
    }
    return found;
  }

  // The length of the longest chain of hypernyms above a synset (0 for a
  // root), over every hypernym: how specific WordNet makes it. A cycle,
  // which ReadDatabase does not look for, counts as a root here and is
  // reported by OrderByDepth.
  int DagDepth(int id) {
    if (dag_depth_.empty()) dag_depth_.assign(static_cast<std::size_t>(synset_count_), -2);
    int& memo = dag_depth_[static_cast<std::size_t>(id)];
    if (memo >= 0) return memo;
    if (memo == -1) return 0;  // on the current chain: a cycle
    memo = -1;
    int depth = 0;
    for (int hypernym : HypernymsOf(id)) {
      depth = std::max(depth, DagDepth(hypernym) + 1);
    }
    dag_depth_[static_cast<std::size_t>(id)] = depth;
    return depth;
  }

  // Each synset of an antonym pair hangs one level lower, under a pole of
  // its own, so that the two sides of a pair (often siblings) lie four
  // steps apart instead of two and share less of their frames: opposites
  // are the least alike of close concepts, not the most. A pole of more
  // levels moves them further apart: verbs get four, as their taxonomy is
  // shallow (two sides of a verb pair lie ten steps apart, a side and a
  // sibling six).

  void AddAntonymPoles() {
    for (int id = 0; id < synset_count_; ++id) {
      if (!root_only_[static_cast<std::size_t>(id)]) continue;
      int parent = nodes_[static_cast<std::size_t>(id)].parent;
      const std::size_t levels = SynsetAt(id).pos == Pos::kVerb
                                     ? options_.verb_antonym_pole_levels
                                     : options_.antonym_pole_levels;
      for (std::size_t level = 1; level <= levels; ++level) {
        parent = AddStructural(
            (level == 1 ? std::string("Pole/")
                        : "Pole" + std::to_string(level) + "/") +
                SynsetName(id),
            parent);
      }
      nodes_[static_cast<std::size_t>(id)].parent = parent;
    }
  }

  // Depth of every node and an order with parents before children; fails on
  // a hypernym cycle.
  Status OrderByDepth() {
    const std::size_t n = nodes_.size();
    depth_.assign(n, -1);
    std::vector<char> on_path(n, 0);
    std::vector<int> path;
    for (std::size_t start = 0; start < n; ++start) {
      int at = static_cast<int>(start);
      while (at >= 0 && depth_[static_cast<std::size_t>(at)] < 0) {
        if (on_path[static_cast<std::size_t>(at)]) return CycleError(at);
        on_path[static_cast<std::size_t>(at)] = 1;
        path.push_back(at);
        at = nodes_[static_cast<std::size_t>(at)].parent;
      }
      int depth = at < 0 ? -1 : depth_[static_cast<std::size_t>(at)];
      for (auto it = path.rbegin(); it != path.rend(); ++it) {
        depth_[static_cast<std::size_t>(*it)] = ++depth;
        on_path[static_cast<std::size_t>(*it)] = 0;
      }
      path.clear();
    }
    by_depth_.resize(n);
    std::iota(by_depth_.begin(), by_depth_.end(), 0);
    std::stable_sort(by_depth_.begin(), by_depth_.end(), [&](int a, int b) {
      return depth_[static_cast<std::size_t>(a)] <
             depth_[static_cast<std::size_t>(b)];
    });
    return Status::Ok();
  }

  Status CycleError(int id) const {
    const Synset& s = SynsetAt(id);
    return Status::Error(std::string(DataFile(id)) + ":" +
                         std::to_string(s.line) + ": hypernym chain of '" +
                         s.words.front() +
                         "' runs in a cycle, expected a taxonomy without "
                         "cycles");
  }

  // Concepts: every synset that another synset names as its hypernym, every
  // root of the noun and verb taxonomies, the adjective heads and the
  // adverbs (which have no taxonomy to hang under another concept), and the
  // structural nodes. When that is more than the code budget holds, the
  // concepts with the fewest synsets below them become entries again.
  Status MarkConcepts() {
    for (int id = 0; id < synset_count_; ++id) {
      const Synset& s = SynsetAt(id);
      TreeNode& node = nodes_[static_cast<std::size_t>(id)];
      if (s.pos == Pos::kAdv || (s.pos == Pos::kAdj && !s.satellite)) {
        node.concept = true;
      } else if (s.pos == Pos::kAdj) {
        node.concept = node.parent == tops_[static_cast<int>(Pos::kAdj)];
      } else if (node.parent < 0 ||
                 (node.parent >= synset_count_ && s.pos == Pos::kVerb)) {
        node.concept = true;
      }
      for (const Pointer& p : s.pointers) {
        if (IsHypernymPointer(p.symbol) && p.target_pos == s.pos) {
          int target = IdOf(p.target_pos, p.target_offset);
          if (target >= 0)
          nodes_[static_cast<std::size_t>(target)].concept = true;
        }
      }
    }

    std::size_t concepts = 0;
    for (const TreeNode& node : nodes_) concepts += node.concept ? 1 : 0;
    const std::size_t needed = concepts + model_.roles.size();
    if (needed <= options_.max_codes) {
      PromoteLeaves(options_.max_codes - needed);
      return Status::Ok();
    }

    // Synsets below each node (the node included), summed from the deepest.
    std::vector<std::size_t> below(nodes_.size(), 1);
    for (auto it = by_depth_.rbegin(); it != by_depth_.rend(); ++it) {
      int parent = nodes_[static_cast<std::size_t>(*it)].parent;
      if (parent >= 0)
        below[static_cast<std::size_t>(parent)] +=
            below[static_cast<std::size_t>(*it)];
    }
    std::vector<int> candidates;
    for (int id = 0; id < synset_count_; ++id) {
      const TreeNode& node = nodes_[static_cast<std::size_t>(id)];
      if (node.concept && node.parent >= 0) candidates.push_back(id);
    }
    const std::size_t excess = needed - options_.max_codes;
    if (candidates.size() < excess) {
      return Status::Error(
          "code budget of " + std::to_string(options_.max_codes) +
          " cannot hold the " + std::to_string(needed - candidates.size()) +
          " roles, taxonomy roots and structural concepts, expected a budget "
          "of at least that");
    }
    // Fewest synsets below first; among equals the later synset (adverbs,
    // then adjectives, verbs, nouns; within a file the higher offset).
    std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
      return std::make_tuple(below[static_cast<std::size_t>(a)], -a) <
             std::make_tuple(below[static_cast<std::size_t>(b)], -b);
    });
    for (std::size_t i = 0; i < excess; ++i) {
      nodes_[static_cast<std::size_t>(candidates[i])].concept = false;
    }
    report_.demoted_for_budget = excess;
    return Status::Ok();
  }

  // Rank of a leaf when codes are handed out: a tagged sense of one of its
  // words first, then by its best sense number, then in file order.
  std::tuple<int, int, int> LeafRank(int id) const {
    int untagged = 1;
    int sense = std::numeric_limits<int>::max();
    for (const SynsetWord& w : words_[static_cast<std::size_t>(id)]) {
      if (w.tagged) untagged = 0;
      sense = std::min(sense, w.sense);
    }
    return {untagged, sense, id};
  }

  bool Promote(int id) {
    TreeNode& node = nodes_[static_cast<std::size_t>(id)];
    if (node.concept) return true;
    if (free_codes_ == 0) return false;
    node.concept = true;
    --free_codes_;
    ++report_.promoted_leaves;
    return true;
  }

  // Codes the taxonomy leaves unused go to leaf synsets: first those in an
  // antonym pair, then as the options say. A leaf that is a concept of its
  // own stands apart from its hypernym and its siblings in the taxonomy
  // distance, where as an entry it would share their concept.
  void PromoteLeaves(std::size_t free_codes) {
    free_codes_ = free_codes;
    std::vector<std::tuple<int, int, int>> leaves;
    for (int id = 0; id < synset_count_; ++id) {
      if (!nodes_[static_cast<std::size_t>(id)].concept) {
        leaves.push_back(LeafRank(id));
      }
    }
    std::sort(leaves.begin(), leaves.end());
    for (const auto& leaf : leaves) {
      const int id = std::get<2>(leaf);
      if (root_only_[static_cast<std::size_t>(id)] && Promote(id)) {
        ++report_.promoted_antonyms;
      }
    }
    // Then a few codes stay for the "sense" concepts that tell apart what
    // the promotions could not; the antonyms come first because a sense
    // node would cost them the root-only definition their pair needs.
    sense_codes_ = std::min(free_codes_, kSenseCodes);
    free_codes_ -= sense_codes_;
    for (const auto& [untagged, sense, id] : leaves) {
      bool wanted = false;
      switch (options_.leaf_concepts) {
        case LeafConcepts::kNone:
          break;
        case LeafConcepts::kVerbs:
          wanted = SynsetAt(id).pos == Pos::kVerb;
          break;
        case LeafConcepts::kTaggedNouns:
          wanted = SynsetAt(id).pos == Pos::kVerb ||
                   (untagged == 0 && SynsetAt(id).pos == Pos::kNoun);
          break;
        case LeafConcepts::kTagged:
          wanted = SynsetAt(id).pos == Pos::kVerb || untagged == 0;
          break;
        case LeafConcepts::kAll:
          wanted = true;
          break;
      }
      if (wanted && !Promote(id)) break;
    }
  }

  // Synsets whose definitions are equal get concepts of their own, the
  // commonest first, all but one of each group. True when any was promoted.
  bool PromoteColliding() {
    std::vector<std::vector<int>> groups = CollidingGroups();
    std::vector<std::tuple<int, int, int>> wanted;
    for (std::vector<int>& group : groups) {
      std::vector<std::tuple<int, int, int>> ranked;
      bool has_concept = false;
      for (int id : group) {
        if (nodes_[static_cast<std::size_t>(id)].concept) {
          has_concept = true;
        } else {
          ranked.push_back(LeafRank(id));
        }
      }
      std::sort(ranked.begin(), ranked.end());
      // Without a concept in the group, its rarest member can stay on the
      // shared root: the others no longer equal it.
      if (!has_concept && !ranked.empty()) ranked.pop_back();
      wanted.insert(wanted.end(), ranked.begin(), ranked.end());
    }
    std::sort(wanted.begin(), wanted.end());
    bool promoted = false;
    for (const auto& leaf : wanted) {
      if (!Promote(std::get<2>(leaf))) break;
      ++report_.promoted_distinct;
      promoted = true;
    }
    return promoted;
  }

  // Groups of two or more synsets with equal definitions, in file order.
  std::vector<std::vector<int>> CollidingGroups() const {
    // The loader puts children in a canonical order, so two definitions
    // are equal when their roots and their sets of children are.
    std::map<std::vector<std::pair<int, int>>, std::vector<int>> by_def;
    std::vector<std::pair<int, int>> key;
    for (int id = 0; id < synset_count_; ++id) {
      const KbDefinition& def = model_.definitions[static_cast<std::size_t>(id)];
      key.assign(1, {-1, def.root});
      for (const KbNode& n : def.children) key.emplace_back(n.role, n.concept);
      std::sort(key.begin() + 1, key.end());
      by_def[key].push_back(id);
    }
    std::vector<std::vector<int>> groups;
    for (auto& [key, ids] : by_def) {
      if (ids.size() >= 2) groups.push_back(std::move(ids));
    }
    report_.distinct_definitions = by_def.size();
    return groups;
  }

  // Definitions that still collide when the codes have run out are told
  // apart by a "sense" node naming their place in the group; the first
  // keeps its definition. Antonym pairs never reach here: their synsets
  // were given concepts first.
  void MarkRemainingCollisions() {
    std::vector<std::vector<int>> groups = CollidingGroups();
    if (groups.empty() || sense_codes_ == 0) return;
    std::vector<int> sense_concepts;
    for (std::size_t k = 0; k < sense_codes_; ++k) {
      KbConcept concept;
      concept.name = "Sense/" + std::to_string(k + 1);
      sense_concepts.push_back(static_cast<int>(model_.concepts.size()));
      model_.concepts.push_back(std::move(concept));
      ++report_.structural_concepts;
    }
    for (const std::vector<int>& group : groups) {
      // Each further member gets its own multiset of "sense" nodes: the
      // loader sorts children, so only which nodes and how many tell
      // definitions apart. Nondecreasing digit runs, shortest first, give
      // every multiset once.
      std::vector<std::size_t> digits;
      for (std::size_t k = 1; k < group.size(); ++k) {
        NextMultiset(&digits, sense_codes_);
        // A definition holds at most 63 children: members beyond what that
        // can tell apart keep colliding, and the report's count of distinct
        // definitions says so.
        if (digits.size() > kMaxDefinitionChildren) break;
        KbDefinition& def =
            model_.definitions[static_cast<std::size_t>(group[k])];
        while (!def.children.empty() &&
               def.children.size() + digits.size() > kMaxDefinitionChildren) {
          def.children.pop_back();
        }
        for (std::size_t d : digits) {
          def.children.push_back({kSense, sense_concepts[d]});
        }
        ++report_.sense_marked;
      }
    }
    CollidingGroups();
  }

  std::string SynsetName(int id) const {
    const Synset& s = SynsetAt(id);
    const SynsetWord& head = words_[static_cast<std::size_t>(id)].front();
    return head.lemma + "/" + std::string(PosTag(s.pos)) +
           std::to_string(head.sense);
  }

  // Concept indices (structural nodes first, then synsets in file order),
  // the nearest concept of every node, and the concept hypernyms, with paths
  // kept to kMaxPathLength.
  Status BuildTaxonomy() {
    model_.concepts.clear();
    report_.synset_concepts = 0;
    report_.structural_concepts = 0;
    report_.rehung_for_depth = 0;
    concept_of_node_.assign(nodes_.size(), -1);
    std::vector<int> order = structural_order_;
    for (int id = 0; id < synset_count_; ++id) {
      if (nodes_[static_cast<std::size_t>(id)].concept) order.push_back(id);
    }
    std::unordered_set<std::string> names;
    for (const std::string& role : model_.roles) names.emplace(role);
    for (int node : order) {
      KbConcept concept;
      concept.name = nodes_[static_cast<std::size_t>(node)].structural
                         ? nodes_[static_cast<std::size_t>(node)].name
                         : SynsetName(node);
      if (!names.insert(concept.name).second) {
        return Status::Error("two concepts would both be named '" +
                             concept.name +
                             "', expected distinct lemma and sense pairs");
      }
      concept_of_node_[static_cast<std::size_t>(node)] =
          static_cast<int>(model_.concepts.size());
      model_.concepts.push_back(std::move(concept));
      if (nodes_[static_cast<std::size_t>(node)].structural) {
        ++report_.structural_concepts;
      } else {
        ++report_.synset_concepts;
      }
    }

    // Parents come before children in by_depth_, so a node's nearest concept
    // is known when the node is reached.
    nearest_.assign(nodes_.size(), -1);
    std::vector<int> concept_depth(model_.concepts.size(), 0);
    for (int node : by_depth_) {
      const TreeNode& tree = nodes_[static_cast<std::size_t>(node)];
      const int above = tree.parent < 0
                            ? -1
                            : nearest_[static_cast<std::size_t>(tree.parent)];
      const int own = concept_of_node_[static_cast<std::size_t>(node)];
      if (own < 0) {
        nearest_[static_cast<std::size_t>(node)] = above;
        continue;
      }
      nearest_[static_cast<std::size_t>(node)] = own;
      int hypernym = above;
      // A path of the concept and its hypernyms holds at most
      // kMaxPathLength codes. A concept that would lie deeper hangs under
      // the deepest ancestor that keeps it within the limit, so the deepest
      // levels of a long chain become siblings at the last level.
      if (hypernym >= 0 && concept_depth[static_cast<std::size_t>(hypernym)] >=
                               kMaxPathLength - 1) {
        hypernym = model_.concepts[static_cast<std::size_t>(hypernym)].hypernym;
        ++report_.rehung_for_depth;
      }
      model_.concepts[static_cast<std::size_t>(own)].hypernym = hypernym;
      concept_depth[static_cast<std::size_t>(own)] =
          hypernym < 0 ? 0
                       : concept_depth[static_cast<std::size_t>(hypernym)] + 1;
    }
    return Status::Ok();
  }

  // One entry per distinct word of every synset, sorted by word, part of
  // speech and sense number, so that "dog@1" is the first noun sense.
  void BuildEntries() {
    struct Pending {
      std::string_view word;
      int pos;
      int sense;
      int synset;
      std::size_t word_index;
    };
    std::vector<Pending> pending;
    for (int id = 0; id < synset_count_; ++id) {
      const auto& words = words_[static_cast<std::size_t>(id)];
      for (std::size_t k = 0; k < words.size(); ++k) {
        if (words[k].same_as >= 0) continue;
        pending.push_back({words[k].lemma, static_cast<int>(SynsetAt(id).pos),
                           words[k].sense, id, k});
      }
    }
    std::sort(pending.begin(), pending.end(),
              [](const Pending& a, const Pending& b) {
                return std::tie(a.word, a.pos, a.sense, a.synset) <
                       std::tie(b.word, b.pos, b.sense, b.synset);
              });
    entry_of_word_.resize(static_cast<std::size_t>(synset_count_));
    for (int id = 0; id < synset_count_; ++id) {
      entry_of_word_[static_cast<std::size_t>(id)].assign(
          words_[static_cast<std::size_t>(id)].size(), 0);
    }
    // The tag counts of the senses (cntlist.rev), by lemma, part of speech
    // and sense number: how often each was met in the concordance texts.
    std::map<std::tuple<std::string_view, int, int>, std::uint32_t> counts;
    for (const SenseCount& c : db_.sense_counts) {
      counts[{c.lemma, static_cast<int>(c.pos), static_cast<int>(c.sense)}] =
          c.count;
    }
    for (const Pending& p : pending) {
      KbEntry entry;
      entry.word = std::string(p.word);
      entry.pos = std::string(PosTag(static_cast<Pos>(p.pos)));
      entry.definition = p.synset;
      const auto count = counts.find({p.word, p.pos, p.sense});
      if (count != counts.end()) entry.uses = count->second;
      entry_of_word_[static_cast<std::size_t>(p.synset)][p.word_index] =
          model_.entries.size();
      model_.entries.push_back(std::move(entry));
    }
    for (int id = 0; id < synset_count_; ++id) {
      const auto& words = words_[static_cast<std::size_t>(id)];
      auto& entries = entry_of_word_[static_cast<std::size_t>(id)];
      for (std::size_t k = 0; k < words.size(); ++k) {
        if (words[k].same_as >= 0) {
          entries[k] = entries[static_cast<std::size_t>(words[k].same_as)];
        }
      }
    }
  }

  // Antonyms are links between words. The synset index gives an entry one
  // partner per pair relation, so an entry keeps its first antonym (in file
  // order) and later ones are counted and left out.
  void BuildAntonyms() {
    root_only_.assign(static_cast<std::size_t>(synset_count_), 0);
    std::vector<char> paired(model_.entries.size(), 0);
    std::set<std::pair<std::size_t, std::size_t>> pairs;
    for (int id = 0; id < synset_count_; ++id) {
      const Synset& s = SynsetAt(id);
      for (const Pointer& p : s.pointers) {
        if (p.symbol != "!" || p.source_word == 0) continue;
        const int target = IdOf(p.target_pos, p.target_offset);
        if (target < 0) continue;
        const std::size_t a =
            entry_of_word_[static_cast<std::size_t>(id)][p.source_word - 1u];
        const std::size_t b = entry_of_word_[static_cast<std::size_t>(target)]
                                            [p.target_word - 1u];
        if (a == b) continue;
        const auto pair = std::make_pair(std::min(a, b), std::max(a, b));
        // Each pair is listed from both sides; it counts once.
        if (!pairs.insert(pair).second) continue;
        if (paired[a] || paired[b]) {
          ++report_.skipped_antonyms;
          continue;
        }
        paired[a] = paired[b] = 1;
        model_.antonym_pairs.push_back(pair);
        root_only_[static_cast<std::size_t>(id)] = 1;
        root_only_[static_cast<std::size_t>(target)] = 1;
      }
    }
  }

  // The content words of every synset's gloss, as the synsets of their
  // commonest senses.
  void FindGlossWords() {
    gloss_targets_.assign(static_cast<std::size_t>(synset_count_), {});
    if (options_.gloss_words == 0) return;
    Morphology morphology(db_);
    for (int id = 0; id < synset_count_; ++id) {
      auto& targets = gloss_targets_[static_cast<std::size_t>(id)];
      for (const GlossWord& word :
           GlossContentWords(SynsetAt(id).gloss, morphology)) {
        const int target = IdOf(word.pos, word.lemma->offsets.front());
        if (target >= 0 && target != id) targets.push_back(target);
        // Some are dropped when the definition is built (a word naming the
        // root or what a relation names), so more than the limit are kept.
        if (targets.size() == kMaxDefinitionChildren) break;
      }
    }
  }

  // One definition per synset, shared by its entries: the nearest concept as
  // root, and under it the synset's relations to other synsets, its further
  // hypernyms and the content words of its gloss, each named by the
  // target's nearest concept. Synsets in an antonym pair keep the root
  // alone, which the pair relation needs.
  void BuildDefinitions() {
    model_.definitions.assign(static_cast<std::size_t>(synset_count_), {});
    report_.capped_definitions = 0;
    for (int id = 0; id < synset_count_; ++id) {
      KbDefinition& def = model_.definitions[static_cast<std::size_t>(id)];
      def.root = nearest_[static_cast<std::size_t>(id)];
      if (root_only_[static_cast<std::size_t>(id)]) continue;
      const Synset& s = SynsetAt(id);
      const bool event_noun =
          s.pos == Pos::kNoun && IsEventNounFile(s.lex_file);
      bool has_event = false;
      std::vector<KbNode> children;
      auto add = [&](int role, int target) {
        KbNode node{role, nearest_[static_cast<std::size_t>(target)]};
        if (node.concept == def.root && role != kSense) return;
        if (std::find(children.begin(), children.end(), node) ==
            children.end()) {
          children.push_back(node);
        }
      };
      const int parent = taxonomy_parent_[static_cast<std::size_t>(id)];
      for (const Pointer& p : s.pointers) {
        const int target = IdOf(p.target_pos, p.target_offset);
        if (target < 0) continue;
        if (IsHypernymPointer(p.symbol) && p.target_pos == s.pos &&
            (s.pos == Pos::kNoun || s.pos == Pos::kVerb)) {
          if (target != parent && options_.extra_hypernyms) {
            add(kHypernym, target);
          }
          continue;
        }
        int role = RoleOfPointer(p.symbol, options_.class_roles);
        // The verb an act, event or process noun is derived from (or gives
        // its name to) is that event.
        if (event_noun && !has_event && p.symbol == "+" &&
            p.target_pos == Pos::kVerb) {
          role = options_.class_roles ? kCoEvent : kDerived;
          has_event = true;
        }
        if (role == kNoRole) continue;
        add(role, target);
      }
      if (options_.gloss_on_concepts ||
          !nodes_[static_cast<std::size_t>(id)].concept) {
        // A gloss word that names the root or what a relation already
        // names adds nothing but weight; the limit counts the words kept.
        std::size_t kept = 0;
        for (int target : gloss_targets_[static_cast<std::size_t>(id)]) {
          if (kept == options_.gloss_words) break;
          const int concept = nearest_[static_cast<std::size_t>(target)];
          if (concept == def.root ||
              std::any_of(children.begin(), children.end(),
                          [&](const KbNode& n) { return n.concept == concept; })) {
            continue;
          }
          add(kGloss, target);
          ++kept;
        }
      }
      std::stable_sort(
          children.begin(), children.end(),
          [](const KbNode& a, const KbNode& b) { return a.role < b.role; });
      if (children.size() > kMaxDefinitionChildren) {
        children.resize(kMaxDefinitionChildren);
        ++report_.capped_definitions;
      }
      def.children = std::move(children);
    }
  }

  // The frame of a concept is its chain of classes from the top of its
  // taxonomy down to itself, so two frames agree on as many nodes as the
  // two concepts share classes.
  //
  // A synset's frame also holds the first content words of its gloss, hung
  // on the top with the role "gloss": near kinds of one class (lope, sprint
  // and scamper under run) share their chain and differ in what their
  // glosses say, which the frame term then tells apart.
  void BuildFrames() {
    if (!options_.frames) return;
    std::vector<int> synset_of_concept(model_.concepts.size(), -1);
    for (int id = 0; id < synset_count_; ++id) {
      const int own = concept_of_node_[static_cast<std::size_t>(id)];
      if (own >= 0) synset_of_concept[static_cast<std::size_t>(own)] = id;
    }
    model_.frames.reserve(model_.concepts.size());
    for (std::size_t c = 0; c < model_.concepts.size(); ++c) {
      KbFrame frame;
      frame.concept = static_cast<int>(c);
      for (int at = static_cast<int>(c); at >= 0;
           at = model_.concepts[static_cast<std::size_t>(at)].hypernym) {
        frame.chain.push_back(at);
      }
      std::reverse(frame.chain.begin(), frame.chain.end());
      const int id = synset_of_concept[c];
      if (id >= 0) {
        // The concept itself among its gloss words: a frame whose gloss
        // names the other concept (colt: "a young male horse") then
        // shares that node with the other's frame.
        const bool self = options_.frame_gloss_self && options_.frame_gloss_words > 0;
        if (self) frame.top_children.push_back({kGloss, static_cast<int>(c)});
        for (int target : gloss_targets_[static_cast<std::size_t>(id)]) {
          if (frame.top_children.size() ==
              options_.frame_gloss_words + (self ? 1 : 0)) break;
          const KbNode node{kGloss, nearest_[static_cast<std::size_t>(target)]};
          if (node.concept < 0 ||
              std::find(frame.chain.begin(), frame.chain.end(),
                        node.concept) != frame.chain.end() ||
              std::find(frame.top_children.begin(), frame.top_children.end(),
                        node) != frame.top_children.end()) {
            continue;
          }
          frame.top_children.push_back(node);
        }
        AddClusterNodes(id, &frame);
        AddHypernymBranches(id, &frame);
      }
      model_.frames.push_back(std::move(frame));
    }
  }

  // The cluster of a synset that WordNet links to others as alike (also-see
  // "^" between adjectives, verb groups "$"): the synset itself and those
  // others, each a "similar" node on the frame's top, so that two
  // adjectives of linked clusters (happy, cheerful, glad) share nodes that
  // two of unlinked ones (happy, sad) do not.
  static bool IsClusterPointer(const Pointer& p, const Synset& s) {
    return (p.symbol == "^" || p.symbol == "$") && p.target_pos == s.pos;
  }

  bool HasClusters() const {
    if (!options_.similar_clusters || !options_.frames) return false;
    for (const auto& synsets : db_.synsets) {
      for (const Synset& s : synsets) {
        for (const Pointer& p : s.pointers) {
          if (IsClusterPointer(p, s)) return true;
        }
      }
    }
    return false;
  }

  void AddClusterNodes(int id, KbFrame* frame) const {
    if (model_.roles.size() <= static_cast<std::size_t>(kSimilar)) return;
    const Synset& s = SynsetAt(id);
    std::vector<KbNode> nodes;
    for (const Pointer& p : s.pointers) {
      if (!IsClusterPointer(p, s)) continue;
      const int target = IdOf(p.target_pos, p.target_offset);
      if (target < 0) continue;
      const KbNode node{kSimilar, nearest_[static_cast<std::size_t>(target)]};
      if (node.concept >= 0 &&
          std::find(nodes.begin(), nodes.end(), node) == nodes.end()) {
        nodes.push_back(node);
      }
    }
    if (nodes.empty()) return;
    const KbNode self{kSimilar, nearest_[static_cast<std::size_t>(id)]};
    if (std::find(nodes.begin(), nodes.end(), self) == nodes.end()) {
      nodes.insert(nodes.begin(), self);
    }
    for (const KbNode& node : nodes) {
      // A frame holds at most 64 nodes.
      if (frame->chain.size() + frame->top_children.size() >= 64) break;
      frame->top_children.push_back(node);
    }
  }

  // The chains of classes above a synset's further hypernyms (WordNet
  // gives about 2,200 noun synsets two), joined to the frame where they
  // meet its classes, so the frame is the part of the taxonomy above the
  // synset along every path: a concept under one of the other classes then
  // shares that class's chain with it in the frame term. Nearer hypernyms
  // come first; a chain whose classes would not all fit is left out, and
  // so are the hypernyms above its class.
  void AddHypernymBranches(int id, KbFrame* frame) const {
    if (options_.frame_hypernyms == FrameHypernyms::kNone) return;
    std::vector<int> in_frame = frame->chain;
    std::vector<int> queue{id};
    std::vector<int> seen{id};
    for (std::size_t next = 0; next < queue.size(); ++next) {
      const int at = queue[next];
      if (at != id && options_.frame_hypernyms == FrameHypernyms::kOwn) break;
      for (int hypernym : HypernymsOf(at)) {
        if (std::find(seen.begin(), seen.end(), hypernym) != seen.end()) {
          continue;
        }
        seen.push_back(hypernym);
        std::vector<KbFrameBranch> missing;
        for (int c = nearest_[static_cast<std::size_t>(hypernym)];
             c >= 0 &&
             std::find(in_frame.begin(), in_frame.end(), c) == in_frame.end();
             c = model_.concepts[static_cast<std::size_t>(c)].hypernym) {
          missing.push_back(
              {c, model_.concepts[static_cast<std::size_t>(c)].hypernym});
        }
        // A chain that meets no class of the frame would need a second top.
        if (!missing.empty() && missing.back().parent < 0) continue;
        if (in_frame.size() + missing.size() + frame->top_children.size() >
            64) {
          continue;
        }
        queue.push_back(hypernym);
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
          frame->branches.push_back(*it);
          in_frame.push_back(it->concept);
        }
      }
    }
  }

  void BuildSynonymGroups() {
    for (int id = 0; id < synset_count_; ++id) {
      std::vector<std::size_t> group;
      const auto& words = words_[static_cast<std::size_t>(id)];
      for (std::size_t k = 0; k < words.size(); ++k) {
        if (words[k].same_as < 0) {
          group.push_back(entry_of_word_[static_cast<std::size_t>(id)][k]);
        }
      }
      if (group.size() >= 2) model_.synonym_groups.push_back(std::move(group));
    }
  }

  struct SynsetWord {
    std::string lemma;
    int sense = 0;
    bool tagged = false;  // among the lemma's tagged senses
    int same_as = -1;     // earlier word of the synset with the same lemma
  };

  const Database& db_;
  const MappingOptions& options_;
  KbModel& model_;
  MappingReport& report_;

  std::array<int, kPosCount> base_{};
  std::vector<std::pair<std::size_t, std::size_t>> synset_place_;
  int synset_count_ = 0;
  std::vector<std::vector<SynsetWord>> words_;
  std::vector<TreeNode> nodes_;
  std::vector<int> structural_order_;
  std::array<int, kPosCount> tops_{-1, -1, -1, -1};
  std::unordered_map<int, int> attribute_classes_;
  std::vector<int> depth_;
  std::vector<int> dag_depth_;        // DagDepth's memo, -2 not yet known
  std::vector<int> taxonomy_parent_;  // ChooseParents' choice per synset
  std::vector<int> by_depth_;
  std::vector<int> concept_of_node_;
  std::vector<int> nearest_;
  std::vector<std::vector<std::size_t>> entry_of_word_;
  std::vector<char> root_only_;
  std::unordered_map<std::string_view, int> verb_classes_;
  std::vector<std::vector<int>> gloss_targets_;
  std::size_t free_codes_ = 0;
  std::size_t sense_codes_ = 0;
};

}  // namespace

Status MapDatabase(const Database& db, const MappingOptions& options,
                   KbModel* model, MappingReport* report) {
  *model = KbModel();
  *report = MappingReport();
  return Mapper(db, options, model, report).Run();
}

}  // namespace tavrin::tools::wordnet
