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

// Random records of two kinds: raw bytes, and bytes drawn from small sets so
// that indices land inside the record and roles and sememes collide.
std::unique_ptr<S_DEF> RandomRecord(std::mt19937& rng, bool raw) {
  auto def = std::make_unique<S_DEF>();
  unsigned char* bytes = reinterpret_cast<unsigned char*>(def.get());
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t i = 0; i < sizeof(S_DEF); ++i) bytes[i] = byte(rng);
  if (raw) return def;

  std::uniform_int_distribution<int> small(0, 3);
  std::uniform_int_distribution<int> index(0, 70);
  auto pick_index = [&]() -> unsigned char {
    return small(rng) == 0 ? NODE_NONE : index(rng);
  };
  const unsigned char node_nums[] = {0, 1, 2, 5, 12, 63, 64, 65, 200, 255};
  def->NodeNum = node_nums[std::uniform_int_distribution<int>(0, 9)(rng)];
  for (S_DEF_NODE& node : def->Node) {
    const int role = small(rng);
    node.Role = role == 3 ? ROLE_NONE : role;
    node.Sememe = small(rng);
    node.Parent = pick_index();
    node.Link = pick_index();
    node.FirstChild = pick_index();
  }
  return def;
}

TEST_F(MalformedRecordsTest, RandomRecordsStayInBoundsAndTerminate) {
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> start(0, DEF_MAX_NODES - 1);
  for (int round = 0; round < 4000; ++round) {
    const bool raw = round % 4 == 0;
    SCOPED_TRACE("round " + std::to_string(round));
    auto left = RandomRecord(rng, raw);
    auto right = RandomRecord(rng, raw);

    // The merge moves the smaller key on, whichever side it is on, so the
    // count stays the same with the records swapped, damaged or not.
    ASSERT_EQ(Count(*left, *right), Count(*right, *left));
    Peer::CountSpecialClass(api_, left.get());
    Peer::Capture_Def_CoEvent(api_, left.get(), right.get());
    CaptureAndCheck(*left, 0);
    CaptureAndCheck(*left, start(rng));
    Script().ClearCalls();
  }
}

}  // namespace
}  // namespace tavrin_test
