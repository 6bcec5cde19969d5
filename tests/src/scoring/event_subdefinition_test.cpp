// Capturing the sub-tree under one node as a record of its own, and matching
// two definitions through their event sub-definitions.
#include <cstring>
#include <string>
#include <vector>

#include "scripted_test.h"

namespace tavrin_test {
namespace {

using ::testing::ElementsAre;

// The codes are arbitrary. The fixture hands them out under the two role names, and the records
// below use them as roles.
constexpr unsigned short kCoEvent = 50;
constexpr unsigned short kMaterialOf = 51;
constexpr unsigned char kFill = 0xAB;

// The source record of the capture example: node 2 hangs under the root by
// CoEvent and has a sub-tree of three nodes.
S_DEF CaptureExample() {
  // Each row gives role, sememe, parent and first child, with an optional link as a fifth value.
  // Children of one node sit in consecutive slots, so the first child and the parent fields are
  // enough to find them all.
  return MakeDef({
      {kNoRole, 100, kNoNode, 1},
      {5, 10, 0, 3},
      {kCoEvent, 20, 0, 5},
      {9, 30, 1, kNoNode},
      {9, 31, 1, kNoNode},
      {11, 40, 2, 7},
      {12, 41, 2, kNoNode},
      {kNoRole, 42, 5, kNoNode},
  });
}

struct NodeFields {
  unsigned short role;
  unsigned short sememe;
  unsigned char parent;
  unsigned char first_child;
  unsigned char level;
  unsigned char link;
};

void ExpectNodes(const S_DEF& def, const std::vector<NodeFields>& expected) {
  // Stops here on a wrong count, so the loop cannot run past the expected list.
  ASSERT_EQ(def.NodeNum, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("node " + std::to_string(i));
    const S_DEF_NODE& node = def.Node[i];
    EXPECT_EQ(node.Role, expected[i].role);
    EXPECT_EQ(node.Sememe, expected[i].sememe);
    EXPECT_EQ(node.Parent, expected[i].parent);
    EXPECT_EQ(node.FirstChild, expected[i].first_child);
    EXPECT_EQ(node.Level, expected[i].level);
    EXPECT_EQ(node.Link, expected[i].link);
  }
}

// Slots from NodeNum on and the two bytes after the slots still hold kFill.
void ExpectUnwrittenTail(const S_DEF& def) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&def);
  // A slot is 8 bytes: two 2-byte fields and four single bytes. With four nodes the check starts
  // 32 bytes after the first slot.
  const std::size_t from = offsetof(S_DEF, Node) + 8 * def.NodeNum;
  for (std::size_t at = from; at < sizeof(S_DEF); ++at) {
    ASSERT_EQ(bytes[at], kFill) << "byte " << at << " written";
  }
}

// Gives captures a target whose every byte is known beforehand, so that any stray write shows up.
S_DEF FilledRecord() {
  S_DEF def;
  std::memset(&def, kFill, sizeof def);
  return def;
}

class EventSubdefinitionTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Script().SetCode("CoEvent", kCoEvent);
    Script().SetCode("MaterialOf", kMaterialOf);
  }
};

// Old nodes 2, 5, 6 and 7 become 0, 1, 2 and 3, and parent and first child are translated to the
// new numbers: node 7 hung under 5 and now hangs under 1. The captured node gives up its CoEvent
// role when it becomes the root.
TEST_F(EventSubdefinitionTest, CapturesTheExampleSubTreeBreadthFirst) {
  S_DEF source = CaptureExample();
  // Levels are recomputed from the new root, whatever the source holds.
  for (int i = 0; i < source.NodeNum; ++i) source.Node[i].Level = 9;
  S_DEF target = FilledRecord();
  Peer::Capture_Def(api_, &source, &target, 2);

  // A node with a role counts as two items and one without as one: 1 + 2 + 2 + 1 = 6.
  EXPECT_EQ(target.ItemNum, 6);
  ExpectNodes(target, {
                          {kNoRole, 20, kNoNode, 1, 0, kNoNode},
                          {11, 40, 0, 3, 1, kNoNode},
                          {12, 41, 0, kNoNode, 1, kNoNode},
                          {kNoRole, 42, 1, kNoNode, 2, kNoNode},
                      });
  ExpectUnwrittenTail(target);
  // Capturing works on the records alone and asks the dictionary nothing.
  EXPECT_THAT(Script().Log(), ::testing::IsEmpty());
}

TEST_F(EventSubdefinitionTest, CapturingALeafGivesARootAlone) {
  const S_DEF source = CaptureExample();
  S_DEF target = FilledRecord();
  Peer::Capture_Def(api_, &source, &target, 4);
  // Node 4 had role 9 in the source, but a root has none, so it counts as one item instead of two.
  EXPECT_EQ(target.ItemNum, 1);
  ExpectNodes(target, {{kNoRole, 31, kNoNode, kNoNode, 0, kNoNode}});
  ExpectUnwrittenTail(target);
}

// The capture numbers nodes breadth-first. A source already in that order, taken from its root,
// therefore keeps every index.
TEST_F(EventSubdefinitionTest, CapturingTheRootOfABreadthFirstRecordKeepsIt) {
  const S_DEF source = CaptureExample();
  S_DEF target = FilledRecord();
  Peer::Capture_Def(api_, &source, &target, 0);
  EXPECT_EQ(target.ItemNum, source.ItemNum);
  ASSERT_EQ(target.NodeNum, source.NodeNum);
  for (int i = 0; i < source.NodeNum; ++i) {
    SCOPED_TRACE("node " + std::to_string(i));
    EXPECT_EQ(target.Node[i].Role, source.Node[i].Role);
    EXPECT_EQ(target.Node[i].Sememe, source.Node[i].Sememe);
    EXPECT_EQ(target.Node[i].Parent, source.Node[i].Parent);
    EXPECT_EQ(target.Node[i].FirstChild, source.Node[i].FirstChild);
    EXPECT_EQ(target.Node[i].Level, source.Node[i].Level);
  }

  // Every node of the copy pairs with its source node.
  Peer::MatchNum(api_) = 0;
  // The comparison adds to MatchNum, which is why it is set to 0 first. Both walks start at node
  // 0, and all eight nodes should pair.
  Peer::Def_Compare(api_, &target, &source, 0, 0);
  EXPECT_EQ(Peer::MatchNum(api_), source.NodeNum);
}

// A link can only be translated once its target has been given a new index, so links to nodes
// copied earlier survive and the others are dropped.
TEST_F(EventSubdefinitionTest, LinksAreRenumberedThroughTheMapAsItStands) {
  // Captured at node 1: new indices 0 <- 1, 1 <- 3, 2 <- 4, 3 <- 5, 4 <- 6,
  // 5 <- 7. Node 2 stays outside.
  const S_DEF source = MakeDef({
      {kNoRole, 100, kNoNode, 1},
      {5, 10, 0, 3, 2},
      {6, 11, 0, kNoNode},
      {7, 20, 1, 5, 1},
      {8, 21, 1, kNoNode, 3},
      {9, 30, 3, kNoNode, 6},
      {9, 31, 3, kNoNode, 6},
      {9, 32, 3, kNoNode, 2},
  });
  S_DEF target = FilledRecord();
  Peer::Capture_Def(api_, &source, &target, 1);

  struct LinkCase {
    const char* name;
    int new_index;
    unsigned char expected;
  };
  // New node 2 was node 4 and linked to node 3, already copied as 1, so the link becomes 1. New
  // node 3 was node 5 and linked to node 6, which had no new index yet. New node 4 linked to
  // itself, and its own index is not in the map while its link is being translated.
  const LinkCase cases[] = {
      {"the new root drops its link", 0, kNoNode},
      {"to the captured node, now the root", 1, 0},
      {"to an earlier sibling", 2, 1},
      {"to a node appended later", 3, kNoNode},
      {"to the node itself", 4, kNoNode},
      {"to a node outside the sub-tree", 5, kNoNode},
  };
  // Asserted first because the rows below read slots up to 5, which hold copied data only if six
  // nodes were captured.
  ASSERT_EQ(target.NodeNum, 6);
  // The root counts one item and the five nodes with roles count two each: 1 + 5 * 2 = 11.
  EXPECT_EQ(target.ItemNum, 11);
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(target.Node[c.new_index].Link, c.expected);
  }
}

struct CoEventCase {
  std::string name;
  S_DEF a;
  S_DEF b;
  int expected;
};

// An event node is a direct child of the root whose role is CoEvent or MaterialOf. When a
// definition has one, the sub-tree under it stands in for the whole. Each side is decided on its
// own, so a sub-tree may be matched against a whole definition.
TEST_F(EventSubdefinitionTest, ComparesEventSubDefinitionsWhereThereAreAny) {
  // Each row is built so that any other choice of records gives another
  // count.
  const S_DEF a_event = MakeDef(
      {{kNoRole, 100, kNoNode, 1}, {kCoEvent, 20, 0, 2}, {11, 40, 1, kNoNode}});
  // The root differs from that of a_event (300 against 100), so comparing the whole records would
  // count 0. The sub-trees, both 20 with a child 40, count 2.
  const S_DEF b_event = MakeDef({{kNoRole, 300, kNoNode, 1},
                                 {kMaterialOf, 20, 0, 2},
                                 {11, 40, 1, kNoNode}});
  const S_DEF plain_20 =
      MakeDef({{kNoRole, 20, kNoNode, 1}, {11, 40, 0, kNoNode}});
  const S_DEF plain_100 =
      MakeDef({{kNoRole, 100, kNoNode, 1}, {11, 40, 0, kNoNode}});
  const S_DEF plain_101 =
      MakeDef({{kNoRole, 101, kNoNode, 1}, {11, 40, 0, kNoNode}});
  // Both event nodes are leaves with different sememes. Matching against a lone root of 20 or 30
  // therefore tells which one was taken.
  const S_DEF two_events = MakeDef({{kNoRole, 100, kNoNode, 1},
                                    {kCoEvent, 20, 0, kNoNode},
                                    {kMaterialOf, 30, 0, kNoNode}});
  // The CoEvent node is a grandchild of the root. If it were taken, its sememe 20 would not match
  // root 100 and the count would be 0 instead of 2.
  const S_DEF deep_event = MakeDef(
      {{kNoRole, 100, kNoNode, 1}, {11, 40, 0, 2}, {kCoEvent, 20, 1, kNoNode}});

  // In the row about an equal main sememe, whole against whole would count 1 for the shared root
  // 100. The expected 0 shows that the sub-tree, with root 20, was used.
  const std::vector<CoEventCase> cases = {
      {"both have event nodes: sub against sub", a_event, b_event, 2},
      {"both, MaterialOf in the first and CoEvent in the second", b_event,
       a_event, 2},
      {"only the first: its sub against the second whole", a_event, plain_20,
       2},
      {"only the second: the first whole against its sub", plain_20, b_event,
       2},
      {"neither: whole against whole", plain_100, plain_100, 2},
      {"neither, main sememes differ", plain_100, plain_101, 0},
      {"sub against whole counts only on an equal main sememe", a_event,
       plain_100, 0},
      {"two event nodes: the first is taken", two_events, RootOnly(20), 1},
      {"two event nodes: the second is not", two_events, RootOnly(30), 0},
      {"an event role below the top level is no event node", deep_event,
       plain_100, 2},
      {"roots alone", RootOnly(100), RootOnly(100), 1},
  };
  for (const CoEventCase& c : cases) {
    SCOPED_TRACE(c.name);
    Script().ClearCalls();
    Peer::MatchNum(api_) = 7;  // raised, never reset
    Peer::Capture_Def_CoEvent(api_, &c.a, &c.b);
    EXPECT_EQ(Peer::MatchNum(api_), 7 + c.expected);
    // Both role codes are looked up once per call and in this order, even when neither definition
    // has an event node.
    EXPECT_THAT(Script().Log(), ElementsAre("Get_Sememe_Code(CoEvent)",
                                            "Get_Sememe_Code(MaterialOf)"));
  }
}

// The inputs are compared byte by byte, unused slots included, so the captures must go into
// records of their own.
TEST_F(EventSubdefinitionTest, LeavesBothDefinitionsUntouched) {
  const S_DEF a = CaptureExample();
  const S_DEF b = CaptureExample();
  S_DEF a_copy = a;
  S_DEF b_copy = b;
  Peer::MatchNum(api_) = 0;
  Peer::Capture_Def_CoEvent(api_, &a_copy, &b_copy);
  // The sub-tree under node 2 has four nodes (20, 40, 41, 42). Matching the whole records would
  // have counted eight.
  EXPECT_EQ(Peer::MatchNum(api_), 4) << "the two captured sub-trees agree";
  EXPECT_EQ(std::memcmp(&a_copy, &a, sizeof a), 0);
  EXPECT_EQ(std::memcmp(&b_copy, &b, sizeof b), 0);
}

}  // namespace
}  // namespace tavrin_test
