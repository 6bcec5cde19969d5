// Canonical form: every record handed out, and Def_Sort on records built
// elsewhere, including arbitrary bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kb_test_support.h"

namespace tavrin::kb {
namespace {

using testing::CodeOf;
using testing::DefOf;
using testing::IsCanonical;
using testing::MustLoad;

// Sibling order, sub-tree ties, links, several top-level nodes, depth and
// nodes without a role under the root.
constexpr char kRich[] =
    "role agent patient CoEvent MaterialOf adjunct\n"
    "concept thing\nconcept human : thing\nconcept event\n"
    "concept cure : event\nconcept tool : thing\nconcept neg|\xE5\x90\xA6\n"
    "entry a n = human (patient: cure, agent: cure (patient: human &p),"
    " CoEvent: cure (agent: human *p, tool), event, human)\n"
    "entry b n = event (agent: human (patient: tool), agent: human (patient:"
    " human), agent: human (patient: human, patient: tool))\n"
    "entry c n = thing (MaterialOf: tool, adjunct: neg|\xE5\x90\xA6 *h,"
    " event (agent: human &h (patient: cure (agent: tool))))\n";

// The record with its non-root slots permuted and FirstChild and Level
// scrambled, as a caller might assemble it.
S_DEF Shuffled(const S_DEF& def, unsigned seed) {
  const int n = def.NodeNum;
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::mt19937 rng(seed);
  std::shuffle(order.begin() + 1, order.end(), rng);
  std::vector<int> slot_of(n);
  for (int i = 0; i < n; ++i) slot_of[order[i]] = i;
  S_DEF out = def;
  for (int i = 0; i < n; ++i) {
    S_DEF_NODE node = def.Node[order[i]];
    if (node.Parent != NODE_NONE) node.Parent = slot_of[node.Parent];
    if (node.Link != NODE_NONE) node.Link = slot_of[node.Link];
    node.FirstChild = static_cast<unsigned char>(rng());
    node.Level = static_cast<unsigned char>(rng());
    out.Node[i] = node;
  }
  out.ItemNum = 0;
  return out;
}

bool SameBytes(const S_DEF& a, const S_DEF& b) {
  return std::memcmp(&a, &b, sizeof(S_DEF)) == 0;
}

TEST(CanonicalFormTest, EveryRecordHandedOutIsCanonical) {
  MustLoad(kRich);
  CTAVRIN_API_DIC dic;
  CTAVRIN_API_TAX tax;
  for (TAVRIN_ULONG e = 0; e < 3; ++e) {
    SCOPED_TRACE(e);
    const S_DEF* def = dic.Get_DEF(e);
    EXPECT_TRUE(IsCanonical(*def));
    S_DEF copy = *def;
    tax.Def_Sort(&copy);
    EXPECT_TRUE(SameBytes(copy, *def)) << "Def_Sort changed a canonical record";
  }
}

TEST(CanonicalFormTest, SiblingsByRoleThenSememeThenSubtree) {
  MustLoad(kRich);
  // Entry a: the roles in declaration order (agent, patient, CoEvent), the
  // two role-less nodes last (ROLE_NONE is 0xFFFF), 'human' before 'event'
  // by code.
  EXPECT_EQ(DefinitionText(0),
            "human (agent: cure (patient: human &n6), patient: cure, CoEvent: "
            "cure (agent: human *n6, tool), human, event)");
  // Entry b: three equal (agent, human) nodes ordered by their sub-trees.
  EXPECT_EQ(DefinitionText(1),
            "event (agent: human (patient: human), agent: human (patient: "
            "human, patient: tool), agent: human (patient: tool))");
  CTAVRIN_API_DIC dic;
  const S_DEF* c = dic.Get_DEF(2);
  EXPECT_EQ(DefinitionText(2),
            "thing (MaterialOf: tool, adjunct: neg|\xE5\x90\xA6 *n4, event "
            "(agent: human &n4 (patient: cure (agent: tool))))");
  EXPECT_EQ(c->NodeNum, 7);
  EXPECT_EQ(c->ItemNum, 7 + 5);
  EXPECT_EQ(c->Node[6].Level, 4);
}

TEST(CanonicalFormTest, DefSortRestoresShuffledRecords) {
  MustLoad(kRich);
  CTAVRIN_API_DIC dic;
  CTAVRIN_API_TAX tax;
  for (TAVRIN_ULONG e = 0; e < 3; ++e) {
    const S_DEF& canonical = *dic.Get_DEF(e);
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(::testing::Message() << "entry " << e << " seed " << seed);
      S_DEF shuffled = Shuffled(canonical, seed);
      tax.Def_Sort(&shuffled);
      EXPECT_TRUE(SameBytes(shuffled, canonical));
    }
  }
}

// The reduced copy of the negation test: the longer record without its
// negation node, Parent and Link above the removed slot lowered by one,
// FirstChild NODE_NONE, the rest zero.
S_DEF ReducedCopy(const S_DEF& longer, int removed) {
  S_DEF copy{};
  copy.NodeNum = longer.NodeNum - 1;
  copy.ItemNum = longer.ItemNum - 2;
  int out = 0;
  for (int i = 0; i < longer.NodeNum; ++i) {
    if (i == removed) continue;
    S_DEF_NODE node = longer.Node[i];
    for (unsigned char* index : {&node.Parent, &node.Link}) {
      if (*index == NODE_NONE) continue;
      if (*index == removed) {
        *index = NODE_NONE;
      } else if (*index > removed) {
        --*index;
      }
    }
    node.FirstChild = NODE_NONE;
    copy.Node[out++] = node;
  }
  return copy;
}

TEST(CanonicalFormTest, DefSortAcceptsTheNegationTestsReducedCopy) {
  MustLoad(
      "role adjunct agent patient\nconcept event\nconcept human\n"
      "concept cure\nconcept neg|\xE5\x90\xA6\n"
      "entry plain n = event (agent: human (patient: cure), patient: cure)\n"
      "entry negated n = event (adjunct: neg|\xE5\x90\xA6, agent: human "
      "(patient: cure), patient: cure)\n"
      "entry deep n = event (agent: human (adjunct: neg|\xE5\x90\xA6,"
      " patient: cure), patient: cure)\n");
  CTAVRIN_API_TAX tax;
  char adjunct[] = "adjunct";
  char neg[] = "\x6E\x65\x67\x7C\xB7\xF1";
  const unsigned short adjunct_code = tax.Get_Sememe_Code(adjunct);
  const unsigned short neg_code = tax.Get_Sememe_Code(neg);
  const S_DEF* plain = DefOf("plain");
  for (const char* word : {"negated", "deep"}) {
    SCOPED_TRACE(word);
    const S_DEF* longer = DefOf(word);
    int removed = -1;
    for (int i = 0; i < longer->NodeNum && removed < 0; ++i) {
      if (longer->Node[i].Role == adjunct_code &&
          longer->Node[i].Sememe == neg_code) {
        removed = i;
      }
    }
    ASSERT_GE(removed, 1);
    // In "negated" the negation node precedes a node with children: the
    // case where unlowered indices would make a node its own parent.
    if (std::string(word) == "negated") {
      EXPECT_EQ(removed, 1);
    }
    S_DEF copy = ReducedCopy(*longer, removed);
    tax.Def_Sort(&copy);
    EXPECT_TRUE(IsCanonical(copy));
    EXPECT_TRUE(SameBytes(copy, *plain));
    EXPECT_EQ(tax.Def_Compare(plain, &copy, 0, 0), 0);
  }
}

TEST(CanonicalFormTest, DefSortIsSafeAndCanonicalOnArbitraryBytes) {
  MustLoad(kRich);
  CTAVRIN_API_TAX tax;
  std::mt19937 rng(42);
  for (int round = 0; round < 20000; ++round) {
    S_DEF def;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&def);
    for (std::size_t k = 0; k < sizeof def; ++k) bytes[k] = rng();
    // Small index and code values so that some trees survive.
    const int n = round % 3 == 0 ? rng() % 256 : rng() % 65;
    def.NodeNum = static_cast<unsigned char>(n);
    for (int i = 0; i < DEF_MAX_NODES && round % 2 == 0; ++i) {
      def.Node[i].Parent = static_cast<unsigned char>(rng() % (i + 2));
      def.Node[i].Sememe = rng() % 4;
      def.Node[i].Role = rng() % 3 == 0 ? ROLE_NONE : rng() % 3;
      def.Node[i].Link = static_cast<unsigned char>(rng() % 70);
    }
    S_DEF other = def;
    tax.Def_Match(&def, &other, rng() % 70, rng() % 70);
    tax.Def_Compare(&def, &other, rng() % 70, rng() % 70);
    const unsigned char reserved[2] = {def.Reserved[0], def.Reserved[1]};
    tax.Def_Sort(&def);
    ASSERT_TRUE(IsCanonical(def)) << "round " << round;
    EXPECT_EQ(std::memcmp(reserved, def.Reserved, 2), 0);
    S_DEF again = def;
    tax.Def_Sort(&again);
    ASSERT_TRUE(SameBytes(again, def)) << "round " << round;
    // Canonical records equal and match themselves (the unknown code
    // matches nothing, not even itself).
    bool has_unknown = false;
    for (int i = 0; i < def.NodeNum; ++i) {
      has_unknown |= def.Node[i].Sememe == kUnknownCode;
    }
    if (!has_unknown) {
      EXPECT_EQ(tax.Def_Compare(&def, &def, 0, 0), 0) << "round " << round;
      EXPECT_GE(tax.Def_Match(&def, &again, 0, 0), 0) << "round " << round;
    }
  }
}

TEST(CanonicalFormTest, FlatTreesSortAsWhenAnyNodeIsDropped) {
  // Trees of the root and its children only, with many equal siblings and
  // links: sorted as they are, and again with one more node that hangs from
  // itself, which forces the general way (and is dropped by it). Both must
  // give the same record.
  CTAVRIN_API_TAX tax;
  std::mt19937 rng(7);
  for (int round = 0; round < 5000; ++round) {
    S_DEF flat{};
    const int n = 2 + static_cast<int>(rng() % 62);
    flat.NodeNum = static_cast<unsigned char>(n);
    for (int i = 0; i < n; ++i) {
      S_DEF_NODE& node = flat.Node[i];
      node.Role = i == 0 || rng() % 4 == 0 ? ROLE_NONE : rng() % 3;
      node.Sememe = rng() % 5;
      node.Parent = i == 0 ? NODE_NONE : 0;
      node.Link = rng() % 3 == 0 ? static_cast<unsigned char>(rng() % (n + 2))
                                 : NODE_NONE;
      node.FirstChild = static_cast<unsigned char>(rng());
      node.Level = static_cast<unsigned char>(rng());
    }
    S_DEF general = flat;
    general.NodeNum = static_cast<unsigned char>(n + 1);
    general.Node[n] = {1, 1, static_cast<unsigned char>(n), NODE_NONE, 0, 0};
    for (int i = 0; i < n; ++i) {
      // A link to the extra slot would be dropped with it on one side only.
      if (general.Node[i].Link == n) general.Node[i].Link = n + 1;
    }
    for (int i = 0; i < n; ++i) flat.Node[i].Link = general.Node[i].Link;
    tax.Def_Sort(&flat);
    tax.Def_Sort(&general);
    ASSERT_TRUE(IsCanonical(flat)) << "round " << round;
    ASSERT_TRUE(SameBytes(flat, general)) << "round " << round;
  }
}

TEST(CanonicalFormTest, DefSortDropsNodesCutOffFromTheRoot) {
  S_DEF def{};
  def.NodeNum = 5;
  def.Node[0] = {ROLE_NONE, 7, NODE_NONE, NODE_NONE, 0, NODE_NONE};
  def.Node[1] = {3, 8, 0, 4, 9, 9};          // kept; links to a dropped node
  def.Node[2] = {3, 9, 3, NODE_NONE, 0, 0};  // cycle 2 <-> 3
  def.Node[3] = {3, 9, 2, NODE_NONE, 0, 0};
  def.Node[4] = {3, 9, 4, 1, 0, 0};  // its own parent
  CTAVRIN_API_TAX tax;
  tax.Def_Sort(&def);
  ASSERT_TRUE(IsCanonical(def));
  EXPECT_EQ(def.NodeNum, 2);
  EXPECT_EQ(def.ItemNum, 3);
  EXPECT_EQ(def.Node[1].Sememe, 8);
  EXPECT_EQ(def.Node[1].Link, NODE_NONE);

  S_DEF empty{};
  empty.NodeNum = 0;
  empty.Node[0].Sememe = 5;
  empty.Node[0].Role = ROLE_NONE;
  tax.Def_Sort(&empty);
  EXPECT_EQ(empty.NodeNum, 1);
  EXPECT_EQ(empty.Node[0].Sememe, 5);
  tax.Def_Sort(nullptr);
}

}  // namespace
}  // namespace tavrin::kb
