// The negation-pair test: choosing the longer definition, finding its
// negation node, the reduced copy handed to Def_Sort and the comparison.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "scripted_test.h"

namespace tavrin_test {
namespace {

using ::testing::ElementsAreArray;

constexpr unsigned short kAdjunct = 40;
constexpr unsigned short kNegation = 41;
constexpr unsigned short kAgent = 42;
constexpr unsigned short kPatient = 43;
constexpr unsigned short kTime = 44;

constexpr unsigned short kLeave = 100;  // root sememe shared by A and B
constexpr unsigned short kPerson = 101;
constexpr unsigned short kHome = 102;
constexpr unsigned short kDay = 103;
constexpr unsigned short kKind = 104;

constexpr unsigned char kMatchSentinel = 0x5C;

const char kNegationName[] = "neg|\xB7\xF1";
const std::vector<std::string> kLookUps = {"Get_Sememe_Code(adjunct)",
                                           "Get_Sememe_Code(neg|\\xB7\\xF1)"};

std::vector<std::string> Concat(std::vector<std::string> head,
                                const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

std::vector<unsigned char> Bytes(const S_DEF& def) {
  const auto* p = reinterpret_cast<const unsigned char*>(&def);
  return std::vector<unsigned char>(p, p + sizeof(S_DEF));
}

// The kept nodes as they must reach Def_Sort: FirstChild always NODE_NONE,
// every byte after them zero.
S_DEF ExpectedCopy(unsigned char item_num,
                   std::initializer_list<S_DEF_NODE> nodes) {
  S_DEF def{};
  def.ItemNum = item_num;
  for (const S_DEF_NODE& node : nodes) def.Node[def.NodeNum++] = node;
  return def;
}

// A root alone, and the same root with one negation node under it.
const S_DEF kRoot = RootOnly(kLeave);
const S_DEF kRootNegated =
    MakeDef({{kNoRole, kLeave, kNoNode, 1}, {kAdjunct, kNegation, 0, kNoNode}});
const S_DEF_NODE kBareRoot = {kNoRole, kLeave, kNoNode, kNoNode, 0, kNoNode};

class NegationPairTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Script().SetCode("adjunct", kAdjunct);
    Script().SetCode(kNegationName, kNegation);
    Peer::MatchNum(api_) = kMatchSentinel;
  }
  void TearDown() override {
    EXPECT_EQ(Peer::MatchNum(api_), kMatchSentinel);
    ScriptedTest::TearDown();
  }

  // Entries 0 and 1 as A and B, so the log names them def0 and def1.
  bool IsNegationPair(const S_DEF& a, const S_DEF& b) {
    const S_DEF* in_a = Script().SetDef(0, a);
    const S_DEF* in_b = Script().SetDef(1, b);
    return Peer::CountSpecialDomainNegative(api_, in_a, in_b);
  }

  // The record Def_Sort received; fails the test unless it was called once.
  S_DEF SortedCopy() {
    const std::vector<LibraryCall> sorts = Script().CallsOf(Op::kDefSort);
    EXPECT_EQ(sorts.size(), 1u);
    return sorts.empty() ? S_DEF{} : sorts.front().record;
  }

  void CompareAnswers(int verdict) {
    Script().OnDefCompare(
        [verdict](const S_DEF*, const S_DEF*, int, int) { return verdict; });
  }
};

TEST_F(NegationPairTest, CountsNotDifferingByOneEndAfterTheLookUps) {
  const S_DEF two_negations = MakeDef({{kNoRole, kLeave, kNoNode, 1},
                                       {kAdjunct, kNegation, 0, kNoNode},
                                       {kAdjunct, kNegation, 0, kNoNode}});
  struct Case {
    const char* name;
    S_DEF a;
    S_DEF b;
  };
  const Case cases[] = {
      {"equal counts", kRootNegated, kRootNegated},
      {"B two longer", kRoot, two_negations},
      {"A two longer", two_negations, kRoot},
  };
  CompareAnswers(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script().ClearCalls();
    EXPECT_FALSE(IsNegationPair(c.a, c.b));
    EXPECT_EQ(Script().Log(), kLookUps);
  }
}

TEST_F(NegationPairTest, RootAloneAgainstRootWithNegationInEitherOrder) {
  const S_DEF expected = ExpectedCopy(1, {kBareRoot});
  for (bool swapped : {false, true}) {
    for (int verdict : {0, 1}) {
      SCOPED_TRACE(std::string(swapped ? "B, A" : "A, B") + " verdict " +
                   std::to_string(verdict));
      Script().ClearCalls();
      CompareAnswers(verdict);
      const bool holds = swapped ? IsNegationPair(kRootNegated, kRoot)
                                 : IsNegationPair(kRoot, kRootNegated);
      EXPECT_EQ(holds, verdict == 0);

      // The root-only definition is always compared first, from the roots.
      const char* shorter = swapped ? "def1" : "def0";
      EXPECT_EQ(
          Script().Log(),
          Concat(kLookUps, {"Def_Sort(record)", std::string("Def_Compare(") +
                                                    shorter + ",record,0,0)"}));
      EXPECT_THAT(Bytes(SortedCopy()), ElementsAreArray(Bytes(expected)));
    }
  }
}

TEST_F(NegationPairTest, TheLibraryComparesTheRecordItSorted) {
  // Def_Sort marks the record; the comparison only answers 0 for a marked
  // second record, and only if it is the very record that was sorted.
  const S_DEF* sorted = nullptr;
  Script().OnDefSort([&sorted](S_DEF* def) {
    def->Reserved[0] = 0x5A;
    sorted = def;
  });
  Script().OnDefCompare([&sorted](const S_DEF*, const S_DEF* copy, int, int) {
    return copy == sorted && copy->Reserved[0] == 0x5A ? 0 : 1;
  });
  EXPECT_TRUE(IsNegationPair(kRoot, kRootNegated));
}

TEST_F(NegationPairTest, LookAlikeNodesAreNoNegationNodes) {
  // A node under "adjunct" with another sememe and one with "neg|否" under
  // another role.
  const S_DEF look_alikes = MakeDef({{kNoRole, kLeave, kNoNode, 1},
                                     {kAdjunct, kKind, 0, kNoNode},
                                     {kTime, kNegation, 0, kNoNode}});
  const S_DEF shorter =
      MakeDef({{kNoRole, kLeave, kNoNode, 1}, {kAdjunct, kKind, 0, kNoNode}});
  CompareAnswers(0);
  EXPECT_FALSE(IsNegationPair(shorter, look_alikes));
  EXPECT_EQ(Script().Log(), kLookUps);
}

TEST_F(NegationPairTest, NegationOnlyInTheShorterDefinitionIsNotLookedFor) {
  const S_DEF longer = MakeDef({{kNoRole, kLeave, kNoNode, 1},
                                {kAgent, kPerson, 0, kNoNode},
                                {kPatient, kHome, 0, kNoNode}});
  CompareAnswers(0);
  EXPECT_FALSE(IsNegationPair(kRootNegated, longer));
  EXPECT_FALSE(IsNegationPair(longer, kRootNegated));
  EXPECT_EQ(Script().Log(), Concat(kLookUps, kLookUps));
}

TEST_F(NegationPairTest, OnlyTheLowerOfTwoNegationNodesIsRemoved) {
  const S_DEF longer = MakeDef({{kNoRole, kLeave, kNoNode, 1},
                                {kAdjunct, kNegation, 0, kNoNode},
                                {kAgent, kPerson, 0, kNoNode},
                                {kAdjunct, kNegation, 0, kNoNode}});
  const S_DEF shorter = MakeDef({{kNoRole, kLeave, kNoNode, 1},
                                 {kAgent, kPerson, 0, kNoNode},
                                 {kAdjunct, kNegation, 0, kNoNode}});
  CompareAnswers(0);
  EXPECT_TRUE(IsNegationPair(shorter, longer));
  const S_DEF expected =
      ExpectedCopy(5, {{kNoRole, kLeave, kNoNode, kNoNode, 0, kNoNode},
                       {kAgent, kPerson, 0, kNoNode, 1, kNoNode},
                       {kAdjunct, kNegation, 0, kNoNode, 1, kNoNode}});
  EXPECT_THAT(Bytes(SortedCopy()), ElementsAreArray(Bytes(expected)));
}

// The copy is closed up over the removed slot, and every Parent and Link
// renumbered with it: a child of a node behind the negation node still names
// its parent, and a Link to the removed node names nothing.
TEST_F(NegationPairTest, ReducedCopyIsRenumberedAroundTheRemovedSlot) {
  // Slot 1 is the negation node; node 2 has children in 4 and 5; node 3 is
  // tied to the negation node, node 2 to node 5, node 5 to the root.
  S_DEF longer = MakeDef({{kNoRole, kLeave, kNoNode, 1},
                          {kAdjunct, kNegation, 0, kNoNode},
                          {kAgent, kPerson, 0, 4, /*link=*/5},
                          {kPatient, kHome, 0, kNoNode, /*link=*/1},
                          {kTime, kDay, 2, kNoNode},
                          {kAdjunct, kKind, 2, kNoNode, /*link=*/0}});
  // Bytes the copy must not take over: the trailing pair, a stale slot past
  // the last node, and an ItemNum that disagrees with the nodes.
  longer.Reserved[0] = 0xAB;
  longer.Reserved[1] = 0xCD;
  longer.Node[6] = {kAgent, kPerson, 3, 4, 5, 6};
  longer.ItemNum = 20;
  const S_DEF shorter = MakeDef({{kNoRole, kLeave, kNoNode, 1},
                                 {kAgent, kPerson, 0, 3},
                                 {kPatient, kHome, 0, kNoNode},
                                 {kTime, kDay, 1, kNoNode},
                                 {kAdjunct, kKind, 1, kNoNode}});
  CompareAnswers(0);
  EXPECT_TRUE(IsNegationPair(shorter, longer));

  const S_DEF expected =
      ExpectedCopy(18, {{kNoRole, kLeave, kNoNode, kNoNode, 0, kNoNode},
                        {kAgent, kPerson, 0, 4, 1, kNoNode},
                        {kPatient, kHome, 0, kNoNode, 1, kNoNode},
                        {kTime, kDay, 1, kNoNode, 2, kNoNode},
                        {kAdjunct, kKind, 1, 0, 2, kNoNode}});
  EXPECT_THAT(Bytes(SortedCopy()), ElementsAreArray(Bytes(expected)));
  EXPECT_EQ(Script().Log(), Concat(kLookUps, {"Def_Sort(record)",
                                              "Def_Compare(def0,record,0,0)"}));
}

TEST_F(NegationPairTest, NegationBelowTheTopLevelIsRemovedToo) {
  // The negation node hangs under node 1 and has a child of its own; that
  // child stays, with no parent, rather than naming a neighbour.
  const S_DEF longer = MakeDef({{kNoRole, kLeave, kNoNode, 1},
                                {kAgent, kPerson, 0, 3},
                                {kPatient, kHome, 0, kNoNode},
                                {kAdjunct, kNegation, 1, 4},
                                {kTime, kDay, 3, kNoNode}});
  const S_DEF shorter = MakeDef({{kNoRole, kLeave, kNoNode, 1},
                                 {kAgent, kPerson, 0, 3},
                                 {kPatient, kHome, 0, kNoNode},
                                 {kTime, kDay, 1, kNoNode}});
  CompareAnswers(0);
  EXPECT_TRUE(IsNegationPair(longer, shorter));

  const S_DEF expected = ExpectedCopy(
      longer.ItemNum - 2, {{kNoRole, kLeave, kNoNode, kNoNode, 0, kNoNode},
                           {kAgent, kPerson, 0, kNoNode, 1, kNoNode},
                           {kPatient, kHome, 0, kNoNode, 1, kNoNode},
                           {kTime, kDay, kNoNode, kNoNode, 3, kNoNode}});
  EXPECT_THAT(Bytes(SortedCopy()), ElementsAreArray(Bytes(expected)));
  EXPECT_EQ(Script().Log(), Concat(kLookUps, {"Def_Sort(record)",
                                              "Def_Compare(def1,record,0,0)"}));
}

// Records with a corrupted node count: the walk stops at the last slot the
// record has. The records sit on the heap at their exact size (the script
// copies them there), so the sanitizer build sees any stray read.
TEST_F(NegationPairTest, OversizedNodeCountsStayInsideTheRecords) {
  S_DEF longer{};
  longer.NodeNum = DEF_MAX_NODES + 1;
  longer.ItemNum = 0xFF;
  for (int i = 0; i < DEF_MAX_NODES; ++i) {
    longer.Node[i] = {
        kTime, static_cast<unsigned short>(kDay + i), 0, kNoNode, 1, kNoNode};
  }
  longer.Node[10].Role = kAdjunct;
  longer.Node[10].Sememe = kNegation;
  S_DEF shorter = longer;
  shorter.NodeNum = DEF_MAX_NODES;

  CompareAnswers(0);
  EXPECT_TRUE(IsNegationPair(shorter, longer));
  const S_DEF copy = SortedCopy();
  EXPECT_EQ(copy.NodeNum, DEF_MAX_NODES);
  EXPECT_EQ(copy.ItemNum, 0xFD);
  // The 63 nodes the record holds apart from the negation node, then zeros.
  for (int i = 0; i < DEF_MAX_NODES - 1; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(copy.Node[i].Sememe, kDay + (i < 10 ? i : i + 1));
  }
  const S_DEF_NODE zero{};
  EXPECT_EQ(std::memcmp(&copy.Node[DEF_MAX_NODES - 1], &zero, sizeof zero), 0);

  // Counts that differ by one only through byte wrap-around are no pair.
  Script().ClearCalls();
  shorter.NodeNum = 0xFF;
  longer.NodeNum = 0;
  EXPECT_FALSE(IsNegationPair(shorter, longer));
  EXPECT_EQ(Script().Log(), kLookUps);
}

}  // namespace
}  // namespace tavrin_test
