// The class sememe of a definition and the step count between two sememes.
#include <string>
#include <vector>

#include "scripted_test.h"

namespace tavrin_test {
namespace {

using ::testing::ElementsAre;

constexpr unsigned short kCoEvent = 50;
constexpr unsigned short kMaterialOf = 51;

class TaxonomyDistanceTest : public ScriptedTest {
 protected:
  // The tested code looks these roles up by name through Get_Sememe_Code, so roles 50 and 51 in
  // the node tables act as event roles only because they are registered here.
  void SetUp() override {
    ScriptedTest::SetUp();
    Script().SetCode("CoEvent", kCoEvent);
    Script().SetCode("MaterialOf", kMaterialOf);
  }
};

struct ClassCase {
  std::string name;
  S_DEF def;
  unsigned short expected;
};

// Only children of the root are candidates, and the first of them in index order with either event
// role wins; neither role outranks the other. Without such a node the answer is the root's own
// sememe. In the last case node 2 has the CoEvent role but hangs under node 1, so node 3 with
// sememe 25 is taken.
TEST_F(TaxonomyDistanceTest, ClassSememeIsTheFirstTopLevelEventNode) {
  const std::vector<ClassCase> cases = {
      {"root alone", RootOnly(100), 100},
      {"CoEvent before MaterialOf",
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {5, 10, 0, kNoNode},
                {kCoEvent, 20, 0, kNoNode},
                {kMaterialOf, 30, 0, kNoNode}}),
       20},
      {"MaterialOf before CoEvent",
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {5, 10, 0, kNoNode},
                {kMaterialOf, 20, 0, kNoNode},
                {kCoEvent, 30, 0, kNoNode}}),
       20},
      {"other roles and a node without role are passed over",
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {kNoRole, 10, 0, kNoNode},
                {5, 11, 0, kNoNode},
                {kCoEvent, 12, 0, kNoNode}}),
       12},
      {"CoEvent under node 2 is ignored",
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {5, 10, 0, kNoNode},
                {7, 20, 0, 3},
                {kCoEvent, 30, 2, kNoNode}}),
       100},
      {"a deeper event node earlier in index order loses",
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {5, 10, 0, 2},
                {kCoEvent, 20, 1, kNoNode},
                {kMaterialOf, 25, 0, kNoNode}}),
       25},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log grows across cases; without this the second case would see four lookups instead of
    // two.
    Script().ClearCalls();
    EXPECT_EQ(Peer::CountSpecialClass(api_, &c.def), c.expected);
    // Both codes are looked up on every call, the root-only record included.
    EXPECT_THAT(Script().Log(), ElementsAre("Get_Sememe_Code(MaterialOf)",
                                            "Get_Sememe_Code(CoEvent)"));
  }
}

// With raw left false the entries go through SetPath, which appends PATH_END, so {{x, y}} is
// stored as three entries.
struct PathSpec {
  std::vector<unsigned short> entries;
  bool raw = false;  // written as is, without an end marker
};

struct StepsCase {
  std::string name;
  PathSpec first;
  PathSpec second;
  unsigned char expected;
};

std::vector<unsigned short> CodesFrom(unsigned short from, int count) {
  std::vector<unsigned short> codes;
  for (int i = 0; i < count; ++i) codes.push_back(from + i);
  return codes;
}

// Replaces the last code rather than adding one, so the length is kept; the list must not be
// empty.
std::vector<unsigned short> EndingWith(std::vector<unsigned short> codes,
                                       unsigned short last) {
  codes.back() = last;
  return codes;
}

// The result is the common code's position in the first path plus its position in the second. The
// earliest code of the first path that occurs anywhere in the second decides, even when another
// pair has a smaller sum: the second case gives 1 + 2 = 3, not 2 + 0 = 2. With 32 entries each and
// no end marker, the last entries still count and give 31 + 31 = 62.
TEST_F(TaxonomyDistanceTest, StepsAreTheFirstCommonCodeInOuterFirstOrder) {
  constexpr unsigned short x = 10, y = 11, z = 12, w = 13, v = 14;
  const std::vector<StepsCase> cases = {
      {"[x,y,z] vs [w,y]", {{x, y, z}}, {{w, y}}, 2},
      {"[x,y,z] vs [z,v,y]: y at 1 and 2 is met before z at 2 and 0",
       {{x, y, z}},
       {{z, v, y}},
       3},
      {"common first codes", {{x, y}}, {{x, w}}, 0},
      // Codes that agree in their low byte only are still told apart, and
      // high codes are found.
      {"codes alike in the low byte",
       {{0x0105, 0x0203, 0xFF40}},
       {{0x0305, 0x7703, 0xFF40}},
       4},
      {"code also in the last entry of a path without end marker",
       {{0x0203}},
       {EndingWith(CodesFrom(0x0303, 32), 0x0203), true},
       31},
      {"no common code", {{x, y, z}}, {{w, v}}, STEPS_NONE},
      {"empty first path", {{}}, {{x, y}}, STEPS_NONE},
      {"empty second path", {{x, y}}, {{}}, STEPS_NONE},
      {"31 codes each, common only at the ends",
       {EndingWith(CodesFrom(100, 31), 999)},
       {EndingWith(CodesFrom(200, 31), 999)},
       60},
      {"no end marker in 32 entries, common at the last entries",
       {EndingWith(CodesFrom(100, 32), 999), true},
       {EndingWith(CodesFrom(200, 32), 999), true},
       62},
      {"no end marker in 32 entries, nothing in common",
       {CodesFrom(100, 32), true},
       {CodesFrom(200, 32), true},
       STEPS_NONE},
  };
  for (const StepsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's paths and call log. The role codes from SetUp go too, which does
    // no harm because CountSteps never asks for them.
    Script().Reset();
    for (const auto& [sememe, path] :
         {std::pair{1, c.first}, std::pair{2, c.second}}) {
      if (path.raw) {
        Script().SetRawPath(sememe, path.entries);
      } else {
        Script().SetPath(sememe, path.entries);
      }
    }
    EXPECT_EQ(Peer::CountSteps(api_, 1, 2), c.expected);
    // Both paths are fetched before either is looked at.
    EXPECT_THAT(Script().Log(),
                ElementsAre("Get_HypernymPath(1)", "Get_HypernymPath(2)"));
  }
}

// Equal sememes get no shortcut: the path is fetched twice and searched as usual. Path {7, 3, 1}
// meets itself at 0 and 0, while an empty path holds no code to meet, so the answer is STEPS_NONE
// and not 0.
TEST_F(TaxonomyDistanceTest, SameSememeTwiceIsZeroStepsUnlessItsPathIsEmpty) {
  Script().SetPath(7, {7, 3, 1});
  EXPECT_EQ(Peer::CountSteps(api_, 7, 7), 0);

  Script().SetPath(8, {});
  Script().ClearCalls();
  EXPECT_EQ(Peer::CountSteps(api_, 8, 8), STEPS_NONE);
  EXPECT_THAT(Script().Log(),
              ElementsAre("Get_HypernymPath(8)", "Get_HypernymPath(8)"));
}

}  // namespace
}  // namespace tavrin_test
