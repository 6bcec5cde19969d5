// The system's own tree matching: counting agreeing node pairs into MatchNum.
#include <string>
#include <vector>

#include "scripted_test.h"
#include "tree_match.h"

namespace tavrin_test {
namespace {

using ::testing::IsEmpty;

// Node tables: (Role, Sememe, Parent, FirstChild).
const S_DEF kExampleLeft = MakeDef({
    {kNoRole, 100, kNoNode, 1},
    {5, 10, 0, 3},
    {7, 20, 0, kNoNode},
    {9, 30, 1, kNoNode},
    {9, 31, 1, kNoNode},
});
// Against kExampleLeft the roots agree, then (5, 10) and (7, 20) in the top-level runs, then (9,
// 31) below the (5, 10) pair, which makes 4. Starting both at node 1 leaves out the root pair and
// makes 3.
const S_DEF kExampleRight = MakeDef({
    {kNoRole, 100, kNoNode, 1},
    {5, 10, 0, 4},
    {6, 15, 0, kNoNode},
    {7, 20, 0, kNoNode},
    {9, 31, 1, kNoNode},
});

// A root 100 over one run of top-level nodes (role, sememe), no deeper nodes.
S_DEF RootOver(std::vector<std::pair<unsigned short, unsigned short>> run,
               unsigned short root = 100) {
  // RootOnly leaves NodeNum at 1 and the root without children, so an empty run can return at once
  // and the loop below fills slots from 1 upwards. Nodes keep the order given, which lets a case
  // build an unsorted run. The run may hold at most DEF_MAX_NODES - 1 nodes.
  S_DEF def = RootOnly(root);
  if (run.empty()) return def;
  def.Node[0].FirstChild = 1;
  for (const auto& [role, sememe] : run) {
    // The fields are Role, Sememe, Parent, Link, Level and FirstChild, in that order.
    def.Node[def.NodeNum++] = {role, sememe, 0, NODE_NONE, 1, NODE_NONE};
  }
  return def;
}

class TreeMatchTest : public ScriptedTest {
 protected:
  int Count(const S_DEF& left, const S_DEF& right, int left_start = 0,
            int right_start = 0) {
    // Def_Compare only adds to MatchNum, so the count of an earlier call would otherwise be
    // included.
    Peer::MatchNum(api_) = 0;
    Peer::Def_Compare(api_, &left, &right, left_start, right_start);
    return Peer::MatchNum(api_);
  }
};

struct MatchCase {
  std::string name;
  S_DEF left;
  S_DEF right;
  int left_start;
  int right_start;
  int expected;
};

// Sibling runs are merged like sorted lists, by role and then sememe, and each node pairs at most
// once. With (3, 10), (8, 10) against (8, 10), (3, 10), the left 3 is passed over, the 8s pair,
// and the right 3 comes too late: root plus one gives 2. With signed roles, 0x8000 would sort
// before 0x0001, the right run would be used up first, and only the root would count.
TEST_F(TreeMatchTest, CountsAgreeingPairsWhicheverRecordComesFirst) {
  const std::vector<MatchCase> cases = {
      {"five-node trees from the roots", kExampleLeft, kExampleRight, 0, 0, 4},
      {"five-node trees from the top-level runs", kExampleLeft, kExampleRight,
       1, 1, 3},
      {"equal roots alone", RootOnly(100), RootOnly(100), 0, 0, 1},
      {"different roots alone", RootOnly(100), RootOnly(101), 0, 0, 0},
      {"roots differ, everything below agrees", RootOver({{5, 10}, {7, 20}}),
       RootOver({{5, 10}, {7, 20}}, 101), 0, 0, 0},
      {"only one node of the agreeing pair has children",
       MakeDef(
           {{kNoRole, 100, kNoNode, 1}, {5, 10, 0, 2}, {9, 30, 1, kNoNode}}),
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {5, 10, 0, kNoNode},
                {9, 30, 0, kNoNode}}),
       0, 0, 2},
      {"children of a pair that differs in sememe are not merged",
       MakeDef(
           {{kNoRole, 100, kNoNode, 1}, {5, 10, 0, 2}, {9, 30, 1, kNoNode}}),
       MakeDef(
           {{kNoRole, 100, kNoNode, 1}, {5, 11, 0, 2}, {9, 30, 1, kNoNode}}),
       0, 0, 1},
      {"right run out of order finds only the later pair",
       RootOver({{3, 10}, {8, 10}}), RootOver({{8, 10}, {3, 10}}), 0, 0, 2},
      {"roles compare unsigned: 0x8000 sorts after 0x0001",
       RootOver({{0x0001, 10}, {0x8000, 10}}), RootOver({{0x8000, 10}}), 0, 0,
       2},
      {"sememes compare unsigned: 0x8000 sorts after 0x0001",
       RootOver({{5, 0x0001}, {5, 0x8000}}), RootOver({{5, 0x8000}}), 0, 0, 2},
      {"two equal nodes against one pair once", RootOver({{5, 10}, {5, 10}}),
       RootOver({{5, 10}}), 0, 0, 2},
      {"equal nodes pair off one by one", RootOver({{5, 10}, {5, 10}, {5, 10}}),
       RootOver({{5, 10}, {5, 10}}), 0, 0, 3},
      {"FirstChild 0x80 and 0xFE mean no children",
       MakeDef(
           {{kNoRole, 100, kNoNode, 1}, {5, 10, 0, 0x80}, {6, 10, 0, 0xFE}}),
       MakeDef(
           {{kNoRole, 100, kNoNode, 1}, {5, 10, 0, 0x80}, {6, 10, 0, 0xFE}}),
       0, 0, 3},
      {"left start at NodeNum adds nothing", kExampleLeft, kExampleRight, 5, 0,
       0},
      {"right start at NodeNum adds nothing", kExampleLeft, kExampleRight, 0, 5,
       0},
      {"a start in mid-run merges the rest of that run", kExampleLeft,
       kExampleRight, 2, 1, 1},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Count(c.left, c.right, c.left_start, c.right_start), c.expected);
    // The start nodes are swapped along with the records, since each index belongs to its own
    // record.
    EXPECT_EQ(Count(c.right, c.left, c.right_start, c.left_start), c.expected)
        << "records swapped";
  }
}

TEST_F(TreeMatchTest, MergesEveryLevelOfADeepTree) {
  // A chain of 63 nodes under the root, each the only child of the one above:
  // the deepest recursion a record allows.
  S_DEF chain = RootOnly(100);
  chain.Node[0].FirstChild = 1;
  for (int i = 1; i < DEF_MAX_NODES; ++i) {
    // The last slot has no successor, so its FirstChild must be NODE_NONE to end the chain.
    const unsigned char child = i + 1 < DEF_MAX_NODES ? i + 1 : NODE_NONE;
    chain.Node[i] = {5,
                     static_cast<unsigned short>(i),
                     static_cast<unsigned char>(i - 1),
                     NODE_NONE,
                     static_cast<unsigned char>(i),
                     child};
  }
  chain.NodeNum = DEF_MAX_NODES;
  // The root and its 63 descendants each pair once.
  EXPECT_EQ(Count(chain, chain), 64);

  S_DEF cut = chain;
  cut.Node[40].Sememe = 999;  // the chain below node 40 is never reached
  // Nodes 0 to 39 agree, which is 40 pairs. Node 40 differs in sememe, so its children are not
  // compared although they are equal in both records.
  EXPECT_EQ(Count(chain, cut), 40);
  EXPECT_EQ(Count(cut, chain), 40);
}

// Resetting is the caller's task: two runs over the example trees give 4 + 4 = 8. The counter is
// eight bits wide, so a caller that needs a true total has to keep it below 256.
TEST_F(TreeMatchTest, AddsToTheCounterWithoutResettingIt) {
  Peer::MatchNum(api_) = 0;
  Peer::Def_Compare(api_, &kExampleLeft, &kExampleRight, 0, 0);
  Peer::Def_Compare(api_, &kExampleLeft, &kExampleRight, 0, 0);
  EXPECT_EQ(Peer::MatchNum(api_), 8);

  Peer::MatchNum(api_) = 253;
  Peer::Def_Compare(api_, &kExampleLeft, &kExampleRight, 0, 0);
  EXPECT_EQ(Peer::MatchNum(api_), 1) << "253 + 4 wraps modulo 256";

  // One more pair after 255 gives 0, which cannot be told from no match at all.
  Peer::MatchNum(api_) = 255;
  const S_DEF root = RootOnly(100);
  Peer::Def_Compare(api_, &root, &root, 0, 0);
  EXPECT_EQ(Peer::MatchNum(api_), 0);
}

// What a host bounds a score by before matching: no count from (0, 0)
// exceeds either record's MatchCountCap, and two records whose root runs
// hold their roots alone count nothing when the roots differ. A damaged
// record whose child run starts inside another run counts a node twice:
// its cap is then no node count.
TEST_F(TreeMatchTest, CountsStayWithinTheCapsAHostBoundsBy) {
  S_DEF overlapping = MakeDef({
      {kNoRole, 100, kNoNode, 1},
      {5, 10, 0, 2},  // its children "start" at its own sibling
      {5, 11, 0, kNoNode},
      {5, 12, 0, kNoNode},
  });
  S_DEF two_roots = MakeDef({
      {kNoRole, 100, kNoNode, kNoNode},
      {kNoRole, 200, kNoNode, kNoNode},
  });
  const std::vector<S_DEF> records = {kExampleLeft, kExampleRight,
                                      overlapping,  two_roots,
                                      RootOnly(100), RootOnly(200),
                                      RootOver({{5, 10}, {5, 11}})};
  for (std::size_t i = 0; i < records.size(); ++i) {
    for (std::size_t j = 0; j < records.size(); ++j) {
      const S_DEF& l = records[i];
      const S_DEF& r = records[j];
      const int count = Count(l, r);
      EXPECT_LE(count, tavrin_ws::MatchCountCap(l)) << i << " " << j;
      EXPECT_LE(count, tavrin_ws::MatchCountCap(r)) << i << " " << j;
      EXPECT_LE(count, tavrin_ws::AgreeingAtMost(
                           tavrin_ws::KeySetOf(l), tavrin_ws::MatchCountCap(l),
                           tavrin_ws::KeySetOf(r), tavrin_ws::MatchCountCap(r)))
          << i << " " << j;
      if (tavrin_ws::RootRunIsAlone(l) && tavrin_ws::RootRunIsAlone(r) &&
          l.Node[0].Sememe != r.Node[0].Sememe) {
        EXPECT_EQ(count, 0) << i << " " << j;
      }
    }
  }
  EXPECT_EQ(Count(overlapping, overlapping), 6);  // more than its 4 nodes
  EXPECT_EQ(tavrin_ws::MatchCountCap(overlapping), 255);
  EXPECT_EQ(tavrin_ws::MatchCountCap(kExampleLeft), 5);
  EXPECT_FALSE(tavrin_ws::RootRunIsAlone(two_roots));
  EXPECT_EQ(Count(two_roots, RootOnly(200)), 1);  // roots differ, yet one
  // The key sets bound below the node counts: records that share only
  // their root can agree in one node at most, whatever their sizes.
  const S_DEF wide = RootOver({{5, 10}, {5, 11}, {6, 12}, {7, 13}});
  const S_DEF other = RootOver({{8, 20}, {8, 21}, {9, 22}, {9, 23}});
  const int most = tavrin_ws::AgreeingAtMost(
      tavrin_ws::KeySetOf(wide), tavrin_ws::MatchCountCap(wide),
      tavrin_ws::KeySetOf(other), tavrin_ws::MatchCountCap(other));
  EXPECT_EQ(Count(wide, other), 1);
  EXPECT_LT(most, 5);
}

TEST_F(TreeMatchTest, NeverCallsTheLibrary) {
  // The library's Def_Compare only tells equal from unequal; the count is
  // this library's own and must not be delegated.
  Count(kExampleLeft, kExampleRight);
  // The library operation of the same name would leave a Def_Compare entry in this log.
  EXPECT_THAT(Script().Log(), IsEmpty());
}

}  // namespace
}  // namespace tavrin_test
