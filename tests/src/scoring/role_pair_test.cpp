// The role-pair test: searches for direct and embedded role nodes, the
// single-pair decision and the loop over all subject/object role pairs.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scripted_test.h"

namespace tavrin_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Role codes as the script hands them out.
constexpr unsigned short kAgent = 10;
constexpr unsigned short kExperiencer = 11;
constexpr unsigned short kRelevant = 12;
constexpr unsigned short kExistent = 13;
constexpr unsigned short kPatient = 20;
constexpr unsigned short kTarget = 21;
constexpr unsigned short kContent = 22;
constexpr unsigned short kPartner = 23;
constexpr unsigned short kPatientProduct = 24;
constexpr unsigned short kPatientContent = 25;
constexpr unsigned short kTime = 30;  // a role of neither group

// Sememes of our little sample concepts.
constexpr unsigned short kTrade = 100;   // root sememe shared by A and B
constexpr unsigned short kEvent = 101;   // a host node
constexpr unsigned short kOther = 102;   // a host with another sememe
constexpr unsigned short kPerson = 103;  // an embedded or direct participant
constexpr unsigned short kGoods = 104;
constexpr unsigned short kPlace = 105;

constexpr unsigned char kMatchSentinel = 0xA5;

const std::vector<std::string> kTenLookUps = {
    "Get_Sememe_Code(agent)",          "Get_Sememe_Code(experiencer)",
    "Get_Sememe_Code(relevant)",       "Get_Sememe_Code(existent)",
    "Get_Sememe_Code(patient)",        "Get_Sememe_Code(target)",
    "Get_Sememe_Code(content)",        "Get_Sememe_Code(partner)",
    "Get_Sememe_Code(PatientProduct)", "Get_Sememe_Code(PatientContent)"};

std::vector<std::string> Concat(std::vector<std::string> head,
                                const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Root kTrade with one host kEvent whose only child carries `role` and
// `sememe`.
S_DEF HostWithChild(unsigned short role, unsigned short sememe,
                    unsigned short host = kEvent) {
  return MakeDef({{kNoRole, kTrade, kNoNode, 1},
                  {kNoRole, host, 0, 2},
                  {role, sememe, 1, kNoNode}});
}

class RolePairTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    const std::pair<const char*, unsigned short> codes[] = {
        {"agent", kAgent},
        {"experiencer", kExperiencer},
        {"relevant", kRelevant},
        {"existent", kExistent},
        {"patient", kPatient},
        {"target", kTarget},
        {"content", kContent},
        {"partner", kPartner},
        {"PatientProduct", kPatientProduct},
        {"PatientContent", kPatientContent}};
    for (const auto& [name, code] : codes) Script().SetCode(name, code);
    Peer::MatchNum(api_) = kMatchSentinel;
  }
  // None of the searches or pair tests may touch the match counter.
  void TearDown() override {
    EXPECT_EQ(Peer::MatchNum(api_), kMatchSentinel);
    ScriptedTest::TearDown();
  }

  // Entries 0 and 1 as A and B, so the log names them def0 and def1.
  void Use(const S_DEF& a, const S_DEF& b) {
    a_ = Script().SetDef(0, a);
    b_ = Script().SetDef(1, b);
  }
  bool Loop() { return Peer::CountSpecialDomain(api_, a_, b_); }
  bool Pair(unsigned short x, unsigned short y) {
    return Peer::CountSpecialDomain(api_, a_, b_, x, y);
  }

  const S_DEF* a_ = nullptr;
  const S_DEF* b_ = nullptr;
};

TEST_F(RolePairTest, WorkedExampleHoldsAtTheSecondPair) {
  Use(HostWithChild(kAgent, kPerson), HostWithChild(kTarget, kPerson));

  // Pair 1: the embedded "agent" of A finds no embedded "patient" in B.
  EXPECT_FALSE(Pair(kAgent, kPatient));
  // Pair 2: hosts agree and children agree.
  EXPECT_TRUE(Pair(kAgent, kTarget));
  EXPECT_THAT(Script().Log(), IsEmpty());

  EXPECT_TRUE(Loop());
  EXPECT_EQ(Script().Log(), kTenLookUps);
}

TEST_F(RolePairTest, OneNodeDefinitionsAreNoPairAndLookUpEveryCall) {
  Use(RootOnly(kTrade), RootOnly(kTrade));
  Script().OnDefCompare([](const S_DEF*, const S_DEF*, int, int) { return 0; });

  EXPECT_FALSE(Loop());
  EXPECT_FALSE(Loop());
  // Ten fresh look-ups per call, in their fixed order, and no comparison.
  EXPECT_EQ(Script().Log(), Concat(kTenLookUps, kTenLookUps));
}

TEST_F(RolePairTest, LoopStopsAtTheFirstPairThatHolds) {
  // A: direct "agent" (1) and direct "experiencer" (2); B: direct "patient".
  Use(MakeDef({{kNoRole, kTrade, kNoNode, 1},
               {kAgent, kPerson, 0, kNoNode},
               {kExperiencer, kPerson, 0, kNoNode}}),
      MakeDef(
          {{kNoRole, kTrade, kNoNode, 1}, {kPatient, kPerson, 0, kNoNode}}));

  // Equal sub-trees: pair 1 holds and nothing more is tried.
  Script().OnDefCompare([](const S_DEF*, const S_DEF*, int, int) { return 0; });
  EXPECT_TRUE(Loop());
  EXPECT_EQ(Script().Log(),
            Concat(kTenLookUps, {"Def_Compare(def0,def1,1,1)"}));

  // Unequal sub-trees: pair 1 fails, pairs 2-6 find no object node in B,
  // pair 7 compares the "experiencer" node, and the rest find nothing in A.
  Script().ClearCalls();
  Script().OnDefCompare([](const S_DEF*, const S_DEF*, int, int) { return 1; });
  EXPECT_FALSE(Loop());
  EXPECT_EQ(Script().Log(),
            Concat(kTenLookUps, {"Def_Compare(def0,def1,1,1)",
                                 "Def_Compare(def0,def1,2,1)"}));
}

TEST_F(RolePairTest, DirectObjectNodeInAComparesWithItsIndexFirst) {
  // A: direct "patient" at 1; B: a "time" node at 1, direct "agent" at 2.
  Use(MakeDef({{kNoRole, kTrade, kNoNode, 1}, {kPatient, kGoods, 0, kNoNode}}),
      MakeDef({{kNoRole, kTrade, kNoNode, 1},
               {kTime, kPlace, 0, kNoNode},
               {kAgent, kGoods, 0, kNoNode}}));

  for (int verdict : {0, 1, -1}) {
    SCOPED_TRACE(verdict);
    Script().ClearCalls();
    Script().OnDefCompare(
        [verdict](const S_DEF*, const S_DEF*, int, int) { return verdict; });
    EXPECT_EQ(Pair(kAgent, kPatient), verdict == 0);
    EXPECT_THAT(Script().Log(), ElementsAre("Def_Compare(def0,def1,1,2)"));
  }
}

TEST_F(RolePairTest, DirectSubjectNodeDecidesAloneOverMatchingEmbeddedOnes) {
  // A: direct "agent" (1) and a host with an embedded "agent" (3); B: a host
  // with an embedded "patient" that matches A's embedded node.
  const S_DEF with_direct = MakeDef({{kNoRole, kTrade, kNoNode, 1},
                                     {kAgent, kGoods, 0, kNoNode},
                                     {kNoRole, kEvent, 0, 3},
                                     {kAgent, kPerson, 2, kNoNode}});
  Use(with_direct, HostWithChild(kPatient, kPerson));
  Script().OnDefCompare([](const S_DEF*, const S_DEF*, int, int) { return 0; });

  EXPECT_FALSE(Pair(kAgent, kPatient));
  EXPECT_FALSE(Loop());
  // B holds no direct node at all, so the library is never asked.
  EXPECT_EQ(Script().Log(), kTenLookUps);

  // Control: the same A without its direct node forms the pair.
  Use(HostWithChild(kAgent, kPerson), HostWithChild(kPatient, kPerson));
  EXPECT_TRUE(Pair(kAgent, kPatient));
}

TEST_F(RolePairTest, DirectSubjectNodeLeavesOtherSubjectRolesToBeTried) {
  // A: direct "agent" and an embedded "experiencer"; B: embedded "patient".
  Use(MakeDef({{kNoRole, kTrade, kNoNode, 1},
               {kAgent, kGoods, 0, kNoNode},
               {kNoRole, kEvent, 0, 3},
               {kExperiencer, kPerson, 2, kNoNode}}),
      HostWithChild(kPatient, kPerson));

  EXPECT_FALSE(Pair(kAgent, kPatient));
  EXPECT_TRUE(Pair(kExperiencer, kPatient));
  EXPECT_TRUE(Loop());
}

TEST_F(RolePairTest, OnlySubjectRolesOnBothSidesFormNoPair) {
  const S_DEF agent_only =
      MakeDef({{kNoRole, kTrade, kNoNode, 1}, {kAgent, kPerson, 0, kNoNode}});
  Use(agent_only, agent_only);
  Script().OnDefCompare([](const S_DEF*, const S_DEF*, int, int) { return 0; });

  EXPECT_FALSE(Loop());
  EXPECT_EQ(Script().Log(), kTenLookUps);
}

TEST_F(RolePairTest, OnlyTheLowerOfTwoDirectNodesIsCompared) {
  Use(MakeDef({{kNoRole, kTrade, kNoNode, 1},
               {kAgent, kPerson, 0, kNoNode},
               {kAgent, kGoods, 0, kNoNode}}),
      MakeDef({{kNoRole, kTrade, kNoNode, 1}, {kPatient, kGoods, 0, kNoNode}}));
  // Only node 2 of A would be equal; it is never looked at.
  Script().OnDefCompare(
      [](const S_DEF*, const S_DEF*, int a, int) { return a == 2 ? 0 : 1; });

  EXPECT_FALSE(Pair(kAgent, kPatient));
  EXPECT_THAT(Script().Log(), ElementsAre("Def_Compare(def0,def1,1,1)"));
}

TEST_F(RolePairTest, EmbeddedNodesCompareHostsAndThemselvesOnly) {
  struct Case {
    const char* name;
    S_DEF a;
    S_DEF b;
    bool holds;
  };
  const Case cases[] = {
      {"equal hosts, equal children", HostWithChild(kAgent, kPerson),
       HostWithChild(kPatient, kPerson), true},
      {"equal children under different hosts", HostWithChild(kAgent, kPerson),
       HostWithChild(kPatient, kPerson, kOther), false},
      {"equal hosts, different children", HostWithChild(kAgent, kPerson),
       HostWithChild(kPatient, kGoods), false},
      {"children whose own children differ",
       MakeDef({{kNoRole, kTrade, kNoNode, 1},
                {kNoRole, kEvent, 0, 2},
                {kAgent, kPerson, 1, 3},
                {kTime, kPlace, 2, kNoNode}}),
       MakeDef({{kNoRole, kTrade, kNoNode, 1},
                {kNoRole, kEvent, 0, 2},
                {kPatient, kPerson, 1, 3},
                {kContent, kGoods, 2, kNoNode}}),
       true},
      {"object role in A, subject role in B", HostWithChild(kPatient, kPerson),
       HostWithChild(kAgent, kPerson), true},
      {"subject role on both sides", HostWithChild(kAgent, kPerson),
       HostWithChild(kAgent, kPerson), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.a, c.b);
    EXPECT_EQ(Pair(kAgent, kPatient), c.holds);
  }
  // Embedded nodes never reach the library.
  EXPECT_THAT(Script().Log(), IsEmpty());
}

TEST_F(RolePairTest, EmbeddedSubjectNodeInADecidesBeforeItsObjectNode) {
  // A's embedded "patient" would match B's embedded "agent", but A's
  // embedded "agent" is found first and B has no embedded "patient".
  Use(MakeDef({{kNoRole, kTrade, kNoNode, 1},
               {kNoRole, kEvent, 0, 2},
               {kAgent, kGoods, 1, kNoNode},
               {kPatient, kPerson, 1, kNoNode}}),
      HostWithChild(kAgent, kPerson));

  EXPECT_FALSE(Pair(kAgent, kPatient));
  // The same records with the roles of the pair reversed find the match.
  EXPECT_TRUE(Pair(kPatient, kAgent));
}

TEST_F(RolePairTest, DirectSearchTakesTheFirstTopLevelNode) {
  const S_DEF def = MakeDef({{kNoRole, kTrade, kNoNode, 1},
                             {kNoRole, kEvent, 0, 4},
                             {kAgent, kGoods, 0, kNoNode},
                             {kAgent, kPerson, 0, kNoNode},
                             {kPatient, kPlace, 1, kNoNode}});
  EXPECT_EQ(Peer::FindSpecialDomain1(api_, &def, kAgent), 2);
  // A child of a host is not a direct node.
  EXPECT_EQ(Peer::FindSpecialDomain1(api_, &def, kPatient), 0);
  // The root is never a hit, even for its own "role".
  EXPECT_EQ(Peer::FindSpecialDomain1(api_, &def, kNoRole), 1);
  const S_DEF root = RootOnly(kTrade);
  EXPECT_EQ(Peer::FindSpecialDomain1(api_, &root, kNoRole), 0);
}

TEST_F(RolePairTest, EmbeddedSearchScansOnlyChildrenOfHosts) {
  struct Case {
    const char* name;
    S_DEF def;
    int expected;
  };
  const Case cases[] = {
      {"lowest host wins",
       MakeDef({{kNoRole, kTrade, kNoNode, 1},
                {kNoRole, kEvent, 0, 3},
                {kNoRole, kOther, 0, 4},
                {kAgent, kPerson, 1, kNoNode},
                {kAgent, kGoods, 2, kNoNode}}),
       3},
      {"lowest child within a host wins",
       MakeDef({{kNoRole, kTrade, kNoNode, 1},
                {kNoRole, kEvent, 0, 2},
                {kTime, kPlace, 1, kNoNode},
                {kAgent, kPerson, 1, kNoNode},
                {kAgent, kGoods, 1, kNoNode}}),
       3},
      {"grandchild is not found",
       MakeDef({{kNoRole, kTrade, kNoNode, 1},
                {kNoRole, kEvent, 0, 2},
                {kNoRole, kOther, 1, 3},
                {kAgent, kPerson, 2, kNoNode}}),
       0},
      {"child of a top-level node with a role is not found",
       MakeDef({{kNoRole, kTrade, kNoNode, 1},
                {kTime, kEvent, 0, 2},
                {kAgent, kPerson, 1, kNoNode}}),
       0},
      {"run ends at the first node of another parent",
       MakeDef({{kNoRole, kTrade, kNoNode, 1},
                {kNoRole, kEvent, 0, 3},
                {kNoRole, kOther, 0, 4},
                {kTime, kPlace, 1, kNoNode},
                {kAgent, kPerson, 2, kNoNode}}),
       4},
      {"host without children is skipped",
       MakeDef({{kNoRole, kTrade, kNoNode, 1},
                {kNoRole, kEvent, 0, kNoNode},
                {kNoRole, kOther, 0, 3},
                {kAgent, kPerson, 2, kNoNode}}),
       3},
      {"one-node record", RootOnly(kTrade), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Peer::FindSpecialDomain2(api_, &c.def, kAgent), c.expected);
  }
}

// Slots at or past NodeNum are not part of the record, whatever they hold.
TEST_F(RolePairTest, SearchesIgnoreSlotsPastTheLastNode) {
  S_DEF def = MakeDef({{kNoRole, kTrade, kNoNode, 1},
                       {kNoRole, kEvent, 0, 3},
                       {kNoRole, kOther, 0, 4},
                       {kTime, kPlace, 1, kNoNode},
                       {kAgent, kPerson, 2, kNoNode},
                       {kAgent, kPerson, 0, kNoNode}});
  def.NodeNum = 4;  // slots 4 and 5 now lie outside the record
  EXPECT_EQ(Peer::FindSpecialDomain1(api_, &def, kAgent), 0);
  // Host 2's FirstChild (4) is not below NodeNum: no children to scan.
  EXPECT_EQ(Peer::FindSpecialDomain2(api_, &def, kAgent), 0);
  // A host's run that reaches NodeNum stops there.
  def.Node[3].Role = kTime;
  def.Node[2].FirstChild = 3;
  def.Node[3].Parent = 2;
  EXPECT_EQ(Peer::FindSpecialDomain2(api_, &def, kAgent), 0);
}

// A corrupted node count must not walk off the end of the record: the records
// live on the heap at their exact size so the sanitizer build sees any stray
// read.
TEST_F(RolePairTest, OversizedNodeCountStaysInsideTheRecord) {
  auto def = std::make_unique<S_DEF>();
  def->NodeNum = 0xFF;
  def->Node[0] = {kNoRole, kTrade, kNoNode, kNoNode, 0, 1};
  for (int i = 1; i < DEF_MAX_NODES; ++i) {
    // One host in slot 1 whose run of children fills every later slot.
    def->Node[i] = {kTime, kPlace, 1, kNoNode, 2, kNoNode};
  }
  def->Node[1] = {kNoRole, kEvent, 0, kNoNode, 1, 2};

  EXPECT_EQ(Peer::FindSpecialDomain1(api_, def.get(), kAgent), 0);
  EXPECT_EQ(Peer::FindSpecialDomain2(api_, def.get(), kAgent), 0);
  def->Node[DEF_MAX_NODES - 1].Role = kAgent;
  EXPECT_EQ(Peer::FindSpecialDomain2(api_, def.get(), kAgent),
            DEF_MAX_NODES - 1);

  a_ = def.get();
  b_ = def.get();
  EXPECT_FALSE(Loop());
}

// The pair loop passes over pairs whose roles the first record holds in no
// searchable place. On many random records it must answer exactly as trying
// all 24 pairs in order would, with the same library comparisons.
TEST_F(RolePairTest, PairLoopAnswersAsTryingEveryPairInOrder) {
  const unsigned short roles[] = {kAgent,  kExperiencer, kPatient, kTarget,
                                  kPartner, kTime,       kNoRole};
  const unsigned short subjects[] = {kAgent, kExperiencer, kRelevant,
                                     kExistent};
  const unsigned short objects[] = {kPatient, kTarget,         kContent,
                                    kPartner, kPatientProduct, kPatientContent};
  std::mt19937 random(20261222);
  auto pick = [&](int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
  };
  auto random_def = [&]() {
    S_DEF def{};
    def.NodeNum = static_cast<unsigned char>(1 + pick(8));
    def.Node[0] = {kNoRole, kTrade, kNoNode, kNoNode, 0, kNoNode};
    for (int i = 1; i < def.NodeNum; ++i) {
      def.Node[i].Role = roles[pick(7)];
      def.Node[i].Sememe = static_cast<unsigned short>(kEvent + pick(3));
      def.Node[i].Parent = static_cast<unsigned char>(pick(3) ? pick(i) : 0);
      def.Node[i].Link = kNoNode;
    }
    for (int i = 0; i < def.NodeNum; ++i) {
      def.Node[i].FirstChild =
          pick(2) ? kNoNode : static_cast<unsigned char>(1 + pick(8));
    }
    return def;
  };
  // Equal sub-trees by a rule the records cannot predict.
  Script().OnDefCompare([](const S_DEF*, const S_DEF*, int x, int y) {
    return (x * 3 + y) % 4 == 0 ? 0 : 1;
  });
  int held = 0;
  for (int round = 0; round < 3000; ++round) {
    const S_DEF a = random_def();
    const S_DEF b = random_def();
    Script().ClearCalls();
    bool expected = false;
    for (unsigned short x : subjects) {
      for (unsigned short y : objects) {
        if (!expected) expected = Peer::CountSpecialDomain(api_, &a, &b, x, y);
      }
    }
    const std::vector<std::string> expected_compares =
        Script().Log(Op::kDefCompare);
    Script().ClearCalls();
    ASSERT_EQ(Peer::CountSpecialDomain(api_, &a, &b), expected)
        << "round " << round;
    ASSERT_EQ(Script().Log(Op::kDefCompare), expected_compares)
        << "round " << round;
    held += expected ? 1 : 0;
  }
  // The records must exercise both answers for the comparison to mean much.
  EXPECT_GT(held, 100);
  EXPECT_LT(held, 2900);
}

}  // namespace
}  // namespace tavrin_test
