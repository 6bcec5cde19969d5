// Damaged definition records: whatever bytes a record holds, the tree
// matching, the class sememe and the captures stay inside the records and
// their own buffers and come to an end. Records live on the heap so that the
// ASan build reports any read past one.
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "scripted_test.h"

namespace tavrin_test {
namespace {

constexpr unsigned short kCoEvent = 1;
constexpr unsigned short kMaterialOf = 2;
constexpr unsigned char kFill = 0xAB;

std::unique_ptr<S_DEF> OnHeap(const S_DEF& def) {
  return std::make_unique<S_DEF>(def);
}

// A root over all 63 other slots as top-level nodes (role, sememe), with a
// NodeNum that claims 200 nodes.
std::unique_ptr<S_DEF> FullRecordClaiming200(unsigned short role,
                                             unsigned char first_child) {
  auto def = OnHeap(RootOnly(100));
  def->Node[0].FirstChild = 1;
  for (int i = 1; i < DEF_MAX_NODES; ++i) {
    def->Node[i] = {role, 10, 0, NODE_NONE, 1, first_child};
  }
  def->NodeNum = 200;
  return def;
}

std::unique_ptr<S_DEF> FilledTarget() {
  auto def = std::make_unique<S_DEF>();
  std::memset(def.get(), kFill, sizeof(S_DEF));
  return def;
}

class MalformedRecordsTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Script().SetCode("CoEvent", kCoEvent);
    Script().SetCode("MaterialOf", kMaterialOf);
  }

  int Count(const S_DEF& left, const S_DEF& right) {
    Peer::MatchNum(api_) = 0;
    Peer::Def_Compare(api_, &left, &right, 0, 0);
    return Peer::MatchNum(api_);
  }

  // Captures node `start` of `source` and checks what holds for any source:
  // 1 to 64 nodes, each appended under an earlier one a level deeper,
  // ItemNum counted, and nothing written past the last node.
  void CaptureAndCheck(const S_DEF& source, int start) {
    auto target = FilledTarget();
    Peer::Capture_Def(api_, &source, target.get(), start);
    ASSERT_GE(target->NodeNum, 1);
    ASSERT_LE(target->NodeNum, DEF_MAX_NODES);
    int items = 1;
    for (int i = 1; i < target->NodeNum; ++i) {
      const S_DEF_NODE& node = target->Node[i];
      ASSERT_LT(node.Parent, i);
      ASSERT_EQ(node.Level, target->Node[node.Parent].Level + 1);
      ASSERT_TRUE(node.Link == NODE_NONE || node.Link < i);
      items += node.Role == ROLE_NONE ? 1 : 2;
    }
    ASSERT_EQ(target->ItemNum, items);
    const unsigned char* bytes =
        reinterpret_cast<const unsigned char*>(target.get());
    for (std::size_t at = offsetof(S_DEF, Node) + 8 * target->NodeNum;
         at < sizeof(S_DEF); ++at) {
      ASSERT_EQ(bytes[at], kFill) << "byte " << at << " written";
    }
  }
};

TEST_F(MalformedRecordsTest, NodeNumAbove64ReadsOnlyTheSlotsThereAre) {
  auto plain = FullRecordClaiming200(5, NODE_NONE);
  EXPECT_EQ(Count(*plain, *plain), 64);
  // FirstChild 0x80 and above means no children, even when NodeNum is
  // larger than that index.
  auto high_child = FullRecordClaiming200(5, 0x80);
  EXPECT_EQ(Count(*high_child, *high_child), 64);

  EXPECT_EQ(Peer::CountSpecialClass(api_, plain.get()), 100);
  auto events = FullRecordClaiming200(kCoEvent, NODE_NONE);
  EXPECT_EQ(Peer::CountSpecialClass(api_, events.get()), 10);

  auto target = FilledTarget();
  Peer::Capture_Def(api_, plain.get(), target.get(), 0);
  EXPECT_EQ(target->NodeNum, DEF_MAX_NODES);
  CaptureAndCheck(*plain, 0);

  Peer::MatchNum(api_) = 0;
  Peer::Capture_Def_CoEvent(api_, plain.get(), plain.get());
  EXPECT_EQ(Peer::MatchNum(api_), 64);
}

TEST_F(MalformedRecordsTest, NodeNumZeroFindsNoNodesBelowTheRoot) {
  auto def =
      OnHeap(MakeDef({{kNoRole, 100, kNoNode, 1}, {kCoEvent, 20, 0, kNoNode}}));
  def->NodeNum = 0;
  EXPECT_EQ(Count(*def, *def), 0);
  EXPECT_EQ(Peer::CountSpecialClass(api_, def.get()), 100);
  CaptureAndCheck(*def, 0);
}

struct CycleCase {
  std::string name;
  S_DEF def;
  int expected;
};

TEST_F(MalformedRecordsTest, FirstChildCyclesMergeEachRunOnce) {
  // All 63 top-level nodes loop back to their own run: without a bound the
  // merge would recurse forever, or re-merge the run 63 times a level.
  S_DEF wide = RootOnly(100);
  wide.Node[0].FirstChild = 1;
  for (int i = 1; i < DEF_MAX_NODES; ++i) wide.Node[i] = {5, 10, 0, 0, 1, 1};
  wide.NodeNum = DEF_MAX_NODES;

  const std::vector<CycleCase> cases = {
      {"a node whose children are its own run",
       MakeDef({{kNoRole, 100, kNoNode, 1}, {5, 10, 0, 1}}), 2},
      {"a grandchild pointing back to the top-level run",
       MakeDef({{kNoRole, 100, kNoNode, 1}, {5, 10, 0, 2}, {6, 11, 1, 1}}), 3},
      {"a node that is its own parent",
       MakeDef({{kNoRole, 100, kNoNode, 1}, {5, 10, 1, 1}}), 2},
      {"every top-level node loops back", wide, 64},
  };
  for (const CycleCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto def = OnHeap(c.def);
    EXPECT_EQ(Count(*def, *def), c.expected);
    for (int start = 0; start < def->NodeNum; ++start) {
      SCOPED_TRACE("captured at " + std::to_string(start));
      CaptureAndCheck(*def, start);
    }
  }
}

TEST_F(MalformedRecordsTest, ParentLoopFillsTheCaptureAndStops) {
  // Node 1 is its own parent and first child: each copy of it is appended
  // under the one before, until the target is full.
  auto def = OnHeap(MakeDef({{kNoRole, 100, kNoNode, 1}, {5, 10, 1, 1}}));
  auto target = FilledTarget();
  Peer::Capture_Def(api_, def.get(), target.get(), 1);
  EXPECT_EQ(target->NodeNum, DEF_MAX_NODES);
  EXPECT_EQ(target->Node[63].Level, 63);
  CaptureAndCheck(*def, 1);
}

TEST_F(MalformedRecordsTest, IndicesPastTheSlotsMapToNothing) {
  // Parent 200 and Link 100 would index the capture's 64-entry map out of
  // range; such a node is not a child of anything captured.
  auto def = OnHeap(MakeDef({{kNoRole, 100, kNoNode, 1},
                             {5, 10, 0, kNoNode, 100},
                             {6, 11, 200, kNoNode}}));
  auto target = FilledTarget();
  Peer::Capture_Def(api_, def.get(), target.get(), 0);
  ASSERT_EQ(target->NodeNum, 2);
  EXPECT_EQ(target->Node[1].Link, NODE_NONE);
  CaptureAndCheck(*def, 0);
}

int Uniform(std::mt19937& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}

// Raw random bytes: NodeNum and indices mostly far out of range.
std::unique_ptr<S_DEF> RandomBytes(std::mt19937& rng) {
  auto def = std::make_unique<S_DEF>();
  unsigned char* bytes = reinterpret_cast<unsigned char*>(def.get());
  for (std::size_t i = 0; i < sizeof(S_DEF); ++i) {
    bytes[i] = Uniform(rng, 0, 255);
  }
  return def;
}

// A well-formed tree of up to 64 nodes, numbered breadth-first, with roles
// and sememes from small sets so that two such trees agree deep down.
S_DEF RandomTree(std::mt19937& rng) {
  S_DEF def = RootOnly(Uniform(rng, 0, 1));
  const int nodes = Uniform(rng, 1, DEF_MAX_NODES);
  int parent = 0;
  for (int i = 1; i < nodes; ++i) {
    // Parents never decrease, so every run is consecutive.
    while (parent < i - 1 && Uniform(rng, 0, 2) == 0) ++parent;
    const int role = Uniform(rng, 0, 3);
    def.Node[i] = {role == 3 ? ROLE_NONE : static_cast<unsigned short>(role),
                   static_cast<unsigned short>(Uniform(rng, 0, 2)),
                   static_cast<unsigned char>(parent),
                   NODE_NONE,
                   static_cast<unsigned char>(def.Node[parent].Level + 1),
                   NODE_NONE};
    if (def.Node[parent].FirstChild == NODE_NONE) {
      def.Node[parent].FirstChild = i;
    }
    def.ItemNum += role == 3 ? 1 : 2;
  }
  def.NodeNum = nodes;
  return def;
}

// A few damaged bytes: an index field or NodeNum set to a value that may
// point anywhere, loop back or lie past the slots.
void Damage(std::mt19937& rng, S_DEF& def) {
  const unsigned char values[] = {0, 1, 2, 63, 64, 65, 127, 128, 200, 254};
  auto pick = [&]() -> unsigned char {
    return Uniform(rng, 0, 1) == 0 ? values[Uniform(rng, 0, 9)]
                                   : Uniform(rng, 0, 70);
  };
  for (int edits = Uniform(rng, 1, 4); edits > 0; --edits) {
    S_DEF_NODE& node = def.Node[Uniform(rng, 0, DEF_MAX_NODES - 1)];
    switch (Uniform(rng, 0, 3)) {
      case 0:
        node.Parent = pick();
        break;
      case 1:
        node.FirstChild = pick();
        break;
      case 2:
        node.Link = pick();
        break;
      default:
        def.NodeNum = pick();
        break;
    }
  }
}

// The control for the damaged rounds below: on undamaged trees the bounds
// cut nothing. A tree pairs every node with itself, and captured at its root
// it comes back as it was.
TEST_F(MalformedRecordsTest, UndamagedRandomTreesCountAndCaptureInFull) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto tree = OnHeap(RandomTree(rng));
    ASSERT_EQ(Count(*tree, *tree), tree->NodeNum);

    auto copy = FilledTarget();
    Peer::Capture_Def(api_, tree.get(), copy.get(), 0);
    ASSERT_EQ(copy->NodeNum, tree->NodeNum);
    ASSERT_EQ(copy->ItemNum, tree->ItemNum);
    for (int i = 0; i < tree->NodeNum; ++i) {
      const S_DEF_NODE& want = tree->Node[i];
      const S_DEF_NODE& got = copy->Node[i];
      ASSERT_EQ(got.Role, want.Role) << "node " << i;
      ASSERT_EQ(got.Sememe, want.Sememe) << "node " << i;
      ASSERT_EQ(got.Parent, want.Parent) << "node " << i;
      ASSERT_EQ(got.FirstChild, want.FirstChild) << "node " << i;
      ASSERT_EQ(got.Level, want.Level) << "node " << i;
    }
  }
}

TEST_F(MalformedRecordsTest, RandomRecordsStayInBoundsAndTerminate) {
  std::mt19937 rng(20261222);
  for (int round = 0; round < 4000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::unique_ptr<S_DEF> left;
    std::unique_ptr<S_DEF> right;
    if (round % 4 == 0) {
      left = RandomBytes(rng);
      right = RandomBytes(rng);
    } else {
      // Mostly a damaged tree against a damaged copy of itself, so that the
      // merge follows the damaged links far down.
      left = OnHeap(RandomTree(rng));
      right = round % 4 == 3 ? OnHeap(RandomTree(rng)) : OnHeap(*left);
      Damage(rng, *left);
      Damage(rng, *right);
    }

    // The merge moves the smaller key on, whichever side it is on, so the
    // count stays the same with the records swapped, damaged or not.
    ASSERT_EQ(Count(*left, *right), Count(*right, *left));
    Peer::CountSpecialClass(api_, left.get());
    Peer::Capture_Def_CoEvent(api_, left.get(), right.get());
    CaptureAndCheck(*left, 0);
    CaptureAndCheck(*left, Uniform(rng, 0, DEF_MAX_NODES - 1));
    Script().ClearCalls();
  }
}

}  // namespace
}  // namespace tavrin_test
