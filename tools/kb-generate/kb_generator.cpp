#include "kb_generator.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "seeded_random.h"

namespace tavrin::tools {
namespace {

// Roles the similarity library looks up by name. The first ten are drawn at
// random like the extra roles; the last three are placed deliberately, so
// that event sub-definitions and negation pairs occur in known shares.
const char* const kLibraryRoles[] = {
    "agent",   "experiencer", "relevant", "existent",       "patient",
    "target",  "content",     "partner",  "PatientProduct", "PatientContent",
    "CoEvent", "MaterialOf",  "adjunct"};
constexpr int kRandomLibraryRoles = 10;
constexpr int kCoEventRole = 10;
constexpr int kMaterialOfRole = 11;
constexpr int kAdjunctRole = 12;
constexpr int kLibraryRoleCount = 13;

// "neg|否" in UTF-8, whatever the encoding of this source file.
const char kNegationName[] = "neg|\xE5\x90\xA6";

constexpr int kNoRole = -1;
constexpr int kNoNode = -1;
constexpr std::uint32_t kMaxSensesPerWord = 8;
constexpr std::uint32_t kMaxFrameChildren = 3;
// Share of non-root nodes that hang under their parent through a role.
constexpr double kRoleShare = 0.9;

// Independent streams derived from the one seed, so that a change in one
// part of the file (say, the frame share) leaves the others as they were.
enum Stream : std::uint64_t {
  kTaxonomyStream = 0x7461786F6E6F6D79ull,
  kFrameStream = 0x6672616D65730000ull,
  kPlanStream = 0x706C616E00000000ull,
  kTreeStream = 0x7472656500000000ull,
};

SeededRandom StreamOf(std::uint64_t seed, Stream stream, std::uint64_t index) {
  return SeededRandom(MixBits(MixBits(seed, stream), index));
}

struct Node {
  int parent = kNoNode;
  int role = kNoRole;  // index into the role list, or kNoRole
  // Index into the concept list; the negation concept is concepts().
  std::uint32_t concept_index = 0;
};

struct Tree {
  std::vector<Node> nodes;
  // Positions in written (depth-first) order of the node carrying the label
  // and of the node tied to it, or kNoNode for no link. The tie comes later
  // in the text than the label.
  int labelled = kNoNode;
  int linking = kNoNode;
};

// A reference to an entry as synonym and pair lines spell it.
struct EntryRef {
  std::uint32_t word;
  std::uint32_t sense;  // from 1
};

class Generator {
 public:
  Generator(const KbGeneratorOptions& options, std::ostream& out)
      : options_(options),
        out_(out),
        random_role_count_(kRandomLibraryRoles + options.extra_roles),
        role_threshold_(ThresholdOf(kRoleShare)),
        frame_threshold_(ThresholdOf(options.frame_share)),
        event_threshold_(ThresholdOf(options.event_share)),
        link_threshold_(ThresholdOf(options.link_share)),
        sense_threshold_(ThresholdOf(options.sense_share)),
        synonym_threshold_(ThresholdOf(options.synonym_share)),
        negation_threshold_(ThresholdOf(options.negation_share)),
        pair_threshold_(ThresholdOf(options.pair_share)) {
    const double tail = options.mean_nodes - options.min_nodes;
    grow_threshold_ = ThresholdOf(tail / (tail + 1.0));
  }

  bool Run() {
    BuildTaxonomy();
    CountSections();
    WriteCounts();
    WriteHeader();
    WriteRoles();
    WriteTaxonomy();
    WriteFrames();
    WriteEntries();
    WriteRelations();
    // The counts line above makes the end line a must: without it a cut
    // inside the last line could still read as a statement.
    Put("end\n");
    Flush();
    return static_cast<bool>(out_);
  }

 private:
  // --- output -------------------------------------------------------------

  void Put(const char* text) {
    if (counting_) return;
    buffer_ += text;
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void Put(const std::string& text) { Put(text.c_str()); }
  void PutNumber(std::uint64_t value) { Put(std::to_string(value)); }

  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

  void PutConcept(std::uint32_t index) {
    if (index == options_.concepts) {
      Put(kNegationName);
    } else {
      Put("c");
      PutNumber(index);
    }
  }

  void PutRole(int role) {
    if (role < kLibraryRoleCount) {
      Put(kLibraryRoles[role]);
    } else {
      Put("r");
      PutNumber(static_cast<std::uint64_t>(role - kLibraryRoleCount));
    }
  }

  void PutWord(const EntryRef& ref) {
    Put("w");
    PutNumber(ref.word);
    if (senses_[ref.word] > 1) {
      Put("@");
      PutNumber(ref.sense);
    }
  }

  // The counts line opens the file, so the sections' sizes must be known
  // before the first of them is written: a silent pass over frames and
  // entries draws exactly what the written pass will draw.
  void CountSections() {
    counting_ = true;
    WriteFrames();
    WriteEntries();
    counting_ = false;
    synonym_count_ = synonym_groups_.size();
    antonym_count_ = antonyms_.size();
    converse_count_ = converses_.size();
    senses_.clear();
    last_word_may_grow_ = false;
    synonym_groups_.clear();
    antonyms_.clear();
    converses_.clear();
  }

  void WriteCounts() {
    Put("counts roles ");
    PutNumber(kLibraryRoleCount + std::uint64_t{options_.extra_roles});
    Put(" concepts ");
    PutNumber(std::uint64_t{options_.concepts} + 1);
    Put(" frames ");
    PutNumber(frame_count_);
    Put(" entries ");
    PutNumber(options_.entries);
    Put(" synonyms ");
    PutNumber(synonym_count_);
    Put(" antonyms ");
    PutNumber(antonym_count_);
    Put(" converses ");
    PutNumber(converse_count_);
    Put("\n");
  }

  void WriteHeader() {
    Put("# Generated by tavrin-kb-generate: ");
    PutNumber(options_.entries);
    Put(" entries, ");
    PutNumber(options_.concepts);
    Put(" concepts, depth ");
    PutNumber(options_.depth);
    Put(", seed ");
    PutNumber(options_.seed);
    Put(".\n");
  }

  void WriteRoles() {
    const int total =
        kLibraryRoleCount + static_cast<int>(options_.extra_roles);
    constexpr int kRolesPerLine = 16;
    for (int role = 0; role < total; ++role) {
      Put(role % kRolesPerLine == 0 ? (role == 0 ? "role " : "\nrole ") : " ");
      PutRole(role);
    }
    Put("\n\n");
  }

  // --- taxonomy -----------------------------------------------------------

  void BuildTaxonomy() {
    const std::uint32_t n = options_.concepts;
    const std::uint32_t depth = options_.depth;
    hypernym_.assign(n, kNoHypernym);
    level_.assign(n, 0);
    if (depth == 1) return;  // every concept is a root

    // Concepts that may still take a hyponym without passing the depth.
    std::vector<std::uint32_t> open;
    for (std::uint32_t c = 0; c < options_.roots; ++c) open.push_back(c);
    std::uint32_t c = options_.roots;
    // Under every root a chain that reaches the full depth, so that paths of
    // every length exist both within one tree and across trees.
    for (std::uint32_t root = 0; root < options_.roots; ++root) {
      for (std::uint32_t parent = root, link = 1; link < depth; ++link, ++c) {
        hypernym_[c] = parent;
        level_[c] = level_[parent] + 1;
        if (level_[c] + 1 < depth) open.push_back(c);
        parent = c;
      }
    }
    SeededRandom random = StreamOf(options_.seed, kTaxonomyStream, 0);
    for (; c < n; ++c) {
      const std::uint32_t parent =
          open[random.Below(static_cast<std::uint32_t>(open.size()))];
      hypernym_[c] = parent;
      level_[c] = level_[parent] + 1;
      if (level_[c] + 1 < depth) open.push_back(c);
    }
  }

  void WriteTaxonomy() {
    for (std::uint32_t c = 0; c < options_.concepts; ++c) {
      Put("concept ");
      PutConcept(c);
      if (hypernym_[c] != kNoHypernym) {
        Put(" : ");
        PutConcept(hypernym_[c]);
      }
      Put("\n");
    }
    Put("concept ");
    Put(kNegationName);
    Put("\n\n");
  }

  void WriteFrames() {
    frame_count_ = 0;
    for (std::uint32_t c = 0; c < options_.concepts; ++c) {
      SeededRandom random = StreamOf(options_.seed, kFrameStream, c);
      if (hypernym_[c] != kNoHypernym && !random.Chance(frame_threshold_)) {
        continue;
      }
      Tree frame;
      frame.nodes.push_back(Node{kNoNode, kNoRole, c});
      const std::uint32_t children = random.Below(kMaxFrameChildren + 1);
      for (std::uint32_t i = 1; i <= children; ++i) {
        frame.nodes.push_back(RandomNode(random, static_cast<int>(i)));
      }
      ++frame_count_;
      Put("frame ");
      PutConcept(c);
      Put(" = ");
      PutTree(frame);
      Put("\n");
    }
    Put("\n");
  }

  // --- trees --------------------------------------------------------------

  // A node under a random earlier node, with a random role (or none) and a
  // random concept.
  Node RandomNode(SeededRandom& random, int index) {
    Node node;
    node.parent =
        static_cast<int>(random.Below(static_cast<std::uint32_t>(index)));
    if (random.Chance(role_threshold_)) {
      const int pick = static_cast<int>(
          random.Below(static_cast<std::uint32_t>(random_role_count_)));
      node.role = pick < kRandomLibraryRoles
                      ? pick
                      : kLibraryRoleCount + (pick - kRandomLibraryRoles);
    }
    node.concept_index = random.Below(options_.concepts);
    return node;
  }

  std::uint32_t DrawNodeCount(SeededRandom& random) {
    switch (options_.node_distribution) {
      case NodeCountDistribution::kFixed:
        return options_.max_nodes;
      case NodeCountDistribution::kUniform:
        return random.Between(options_.min_nodes, options_.max_nodes);
      case NodeCountDistribution::kGeometric:
        break;
    }
    std::uint32_t count = options_.min_nodes;
    while (count < options_.max_nodes && random.Chance(grow_threshold_)) {
      ++count;
    }
    return count;
  }

  // The definition drawn for entry `entry`; a function of the seed and the
  // entry number only.
  Tree EntryTree(std::uint32_t entry, bool root_only) {
    SeededRandom random = StreamOf(options_.seed, kTreeStream, entry);
    Tree tree;
    tree.nodes.push_back(
        Node{kNoNode, kNoRole, random.Below(options_.concepts)});
    if (root_only) return tree;
    const std::uint32_t count = DrawNodeCount(random);
    const bool event = random.Chance(event_threshold_);
    for (std::uint32_t i = 1; i < count; ++i) {
      tree.nodes.push_back(RandomNode(random, static_cast<int>(i)));
    }
    if (event && count >= 2) {
      tree.nodes[1].parent = 0;
      tree.nodes[1].role =
          random.Below(2) == 0 ? kCoEventRole : kMaterialOfRole;
    }
    if (count >= 2 && random.Chance(link_threshold_)) {
      // Labels are tied from a node written after the labelled one, so that
      // every link refers back.
      const int first = static_cast<int>(random.Below(count - 1));
      const int second = static_cast<int>(
          random.Between(static_cast<std::uint32_t>(first) + 1, count - 1));
      tree.labelled = first;
      tree.linking = second;
    }
    return tree;
  }

  // Writes the tree depth-first; labels and links follow the written order.
  void PutTree(const Tree& tree) {
    children_.assign(tree.nodes.size(), {});
    for (std::size_t i = 1; i < tree.nodes.size(); ++i) {
      children_[static_cast<std::size_t>(tree.nodes[i].parent)].push_back(
          static_cast<int>(i));
    }
    written_ = 0;
    PutNode(tree, 0);
  }

  void PutNode(const Tree& tree, int index) {
    const Node& node = tree.nodes[static_cast<std::size_t>(index)];
    const int position = written_++;
    if (node.role != kNoRole) {
      PutRole(node.role);
      Put(": ");
    }
    PutConcept(node.concept_index);
    if (position == tree.labelled) Put(" &x");
    if (position == tree.linking) Put(" *x");
    const std::vector<int>& kids = children_[static_cast<std::size_t>(index)];
    if (kids.empty()) return;
    Put(" (");
    for (std::size_t k = 0; k < kids.size(); ++k) {
      if (k > 0) Put(", ");
      PutNode(tree, kids[k]);
    }
    Put(")");
  }

  // --- entries ------------------------------------------------------------

  // A further sense of the last word when `may_extend` holds, the draw says
  // so and the last word may take more senses; otherwise a new word. Only
  // ordinary entries leave their word open to further senses, so the members
  // of one group or pair are never senses of one word.
  EntryRef WordFor(SeededRandom& plan, bool may_extend, bool ordinary) {
    if (may_extend && last_word_may_grow_ && !senses_.empty() &&
        plan.Chance(sense_threshold_) && senses_.back() < kMaxSensesPerWord) {
      ++senses_.back();
      last_word_may_grow_ = ordinary;
      return EntryRef{static_cast<std::uint32_t>(senses_.size() - 1),
                      senses_.back()};
    }
    senses_.push_back(1);
    last_word_may_grow_ = ordinary;
    return EntryRef{static_cast<std::uint32_t>(senses_.size() - 1), 1};
  }

  void PutEntry(const EntryRef& word, std::uint32_t entry, const Tree& tree) {
    static const char* const kPartsOfSpeech[] = {"n", "v", "adj", "adv"};
    Put("entry w");
    PutNumber(word.word);
    Put(" ");
    Put(kPartsOfSpeech[MixBits(options_.seed, entry) % 4]);
    Put(" = ");
    PutTree(tree);
    Put("\n");
  }

  void WriteEntries() {
    SeededRandom plan = StreamOf(options_.seed, kPlanStream, 0);
    const std::uint32_t n = options_.entries;
    Tree shared;                   // definition of the open synonym group
    std::uint32_t group_left = 0;  // members of that group still to write
    bool twin_next = false;
    bool pair_next = false;
    bool pair_is_antonym = false;

    for (std::uint32_t entry = 0; entry < n; ++entry) {
      if (group_left > 0) {
        const EntryRef word = WordFor(plan, false, false);
        synonym_groups_.back().push_back(word);
        PutEntry(word, entry, shared);
        --group_left;
        continue;
      }
      if (twin_next) {
        shared.nodes.push_back(
            Node{0, kAdjunctRole, options_.concepts /* negation */});
        PutEntry(WordFor(plan, false, false), entry, shared);
        twin_next = false;
        continue;
      }
      if (pair_next) {
        const EntryRef word = WordFor(plan, false, false);
        (pair_is_antonym ? antonyms_ : converses_).back().push_back(word);
        PutEntry(word, entry, EntryTree(entry, true));
        pair_next = false;
        continue;
      }

      const bool room_for_two = entry + 1 < n;
      if (room_for_two && plan.Chance(pair_threshold_)) {
        // Pair relations only hold between root-only definitions.
        const EntryRef word = WordFor(plan, true, false);
        pair_is_antonym = plan.Below(2) == 0;
        (pair_is_antonym ? antonyms_ : converses_).push_back({word});
        PutEntry(word, entry, EntryTree(entry, true));
        pair_next = true;
        continue;
      }
      if (room_for_two && plan.Chance(synonym_threshold_)) {
        const std::uint32_t size =
            std::min<std::uint32_t>(plan.Between(2, 4), n - entry);
        shared = EntryTree(entry, false);
        const EntryRef word = WordFor(plan, true, false);
        synonym_groups_.push_back({word});
        PutEntry(word, entry, shared);
        group_left = size - 1;
        continue;
      }
      shared = EntryTree(entry, false);
      PutEntry(WordFor(plan, true, true), entry, shared);
      twin_next = room_for_two && shared.nodes.size() < 64 &&
                  plan.Chance(negation_threshold_);
    }
    Put("\n");
  }

  void PutRelation(const char* keyword, const std::vector<EntryRef>& refs) {
    Put(keyword);
    for (const EntryRef& ref : refs) {
      Put(" ");
      PutWord(ref);
    }
    Put("\n");
  }

  void WriteRelations() {
    for (const auto& group : synonym_groups_) PutRelation("synonyms", group);
    for (const auto& pair : antonyms_) PutRelation("antonyms", pair);
    for (const auto& pair : converses_) PutRelation("converses", pair);
  }

  static constexpr std::uint32_t kNoHypernym = 0xFFFFFFFFu;
  static constexpr std::size_t kFlushSize = 1 << 20;

  const KbGeneratorOptions& options_;
  std::ostream& out_;
  std::string buffer_;
  bool counting_ = false;  // Put writes nothing
  std::uint64_t frame_count_ = 0;
  std::uint64_t synonym_count_ = 0;
  std::uint64_t antonym_count_ = 0;
  std::uint64_t converse_count_ = 0;
  const int random_role_count_;
  const std::uint64_t role_threshold_;
  const std::uint64_t frame_threshold_;
  const std::uint64_t event_threshold_;
  const std::uint64_t link_threshold_;
  const std::uint64_t sense_threshold_;
  const std::uint64_t synonym_threshold_;
  const std::uint64_t negation_threshold_;
  const std::uint64_t pair_threshold_;
  std::uint64_t grow_threshold_ = 0;

  std::vector<std::uint32_t> hypernym_;
  std::vector<std::uint32_t> level_;

  std::vector<std::uint8_t> senses_;  // per word
  bool last_word_may_grow_ = false;
  std::vector<std::vector<EntryRef>> synonym_groups_;
  std::vector<std::vector<EntryRef>> antonyms_;
  std::vector<std::vector<EntryRef>> converses_;

  // Scratch state of PutTree.
  std::vector<std::vector<int>> children_;
  int written_ = 0;
};

bool IsShare(double value) { return value >= 0.0 && value <= 1.0; }

}  // namespace

std::string CheckKbGeneratorOptions(const KbGeneratorOptions& o) {
  if (o.depth < 1 || o.depth > 31) return "depth must be 1 to 31";
  if (o.roots < 1) return "there must be at least one root";
  if (o.concepts < o.roots)
    return "there must be at least as many concepts as roots";
  if (std::uint64_t{o.concepts} < std::uint64_t{o.roots} * o.depth) {
    return "too few concepts for a chain of the given depth under every root";
  }
  // Concepts, the negation concept and the roles share 65,534 codes.
  const std::uint64_t names =
      std::uint64_t{o.concepts} + 1 + kLibraryRoleCount + o.extra_roles;
  if (names > 65534) return "more than 65,534 concept and role names";
  if (o.min_nodes < 1 || o.min_nodes > 64) return "min-nodes must be 1 to 64";
  if (o.max_nodes < o.min_nodes || o.max_nodes > 64) {
    return "max-nodes must be min-nodes to 64";
  }
  if (o.node_distribution == NodeCountDistribution::kGeometric &&
      !(o.mean_nodes >= o.min_nodes && o.mean_nodes <= o.max_nodes)) {
    return "mean-nodes must lie between min-nodes and max-nodes";
  }
  const double shares[] = {o.frame_share, o.event_share,   o.link_share,
                           o.sense_share, o.synonym_share, o.negation_share,
                           o.pair_share};
  for (double share : shares) {
    if (!IsShare(share)) return "shares must be 0 to 1";
  }
  return {};
}

bool GenerateKb(const KbGeneratorOptions& options, std::ostream& out) {
  return Generator(options, out).Run();
}

}  // namespace tavrin::tools
