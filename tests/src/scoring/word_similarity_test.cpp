// CountWS on the scripted knowledge base: exact scores (compared bit for
// bit, never with a tolerance) and the library calls each branch makes.
#include <cmath>
#include <string>
#include <vector>

#include "scripted_test.h"

namespace tavrin_test {
namespace {

using ::testing::ElementsAre;

constexpr unsigned short kAgent = 50;
constexpr unsigned short kPatient = 51;
constexpr unsigned short kAdjunct = 70;
constexpr unsigned short kNeg = 71;
constexpr unsigned short kCoEvent = 80;
constexpr unsigned short kMaterialOf = 81;

// Tuning values of one call.
struct Weights {
  float alpha;
  float weight_class;
  float weight_frame;
  float weight_def;
  float match_bonus;
};

class CountWsTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Script().SetCode("agent", kAgent);
    Script().SetCode("patient", kPatient);
    Script().SetCode("adjunct", kAdjunct);
    Script().SetCode("neg|\xB7\xF1", kNeg);
    Script().SetCode("CoEvent", kCoEvent);
    Script().SetCode("MaterialOf", kMaterialOf);
  }

  double Score(const S_DEF& a, const S_DEF& b, const Weights& w) {
    Script().SetDef(0, a);
    Script().SetDef(1, b);
    return api_.CountWS(0, 1, w.alpha, w.weight_class, w.weight_frame,
                        w.weight_def, w.match_bonus);
  }

  static bool Logged(const std::string& call) {
    for (const std::string& line : Script().Log()) {
      if (line == call) return true;
    }
    return false;
  }
};

// --- equal main sememes ------------------------------------------------------

struct EqualSememeCase {
  const char* name;
  S_DEF a;
  S_DEF b;
  float weight_def;
  int library_compare;  // what the library's Def_Compare answers
  double expected;
  bool negation_asked;
};

TEST_F(CountWsTest, EqualMainSememesSumAndDamping) {
  // Every case: M = 2 agreeing nodes (the roots and (5, 10)) and a share of
  // agreeing nodes of exactly 0.25; class 0.25, frame 0.125, bonus 0.0625.
  const EqualSememeCase cases[] = {
      {"plain",
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {5, 10, 0, kNoNode},
                {7, 20, 0, kNoNode}}),
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {5, 10, 0, kNoNode},
                {6, 15, 0, kNoNode},
                {7, 21, 0, kNoNode},
                {8, 30, 0, kNoNode}}),
       0.5f, 1, 0.6875, true},
      {"role pair",
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {5, 10, 0, kNoNode},
                {kAgent, 60, 0, kNoNode}}),
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {5, 10, 0, kNoNode},
                {6, 15, 0, kNoNode},
                {7, 21, 0, kNoNode},
                {kPatient, 60, 0, kNoNode}}),
       0.5f, 0, 0.24062499999999998, false},
      {"negation pair",
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {5, 10, 0, kNoNode},
                {7, 20, 0, kNoNode}}),
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {5, 10, 0, kNoNode},
                {7, 21, 0, kNoNode},
                {kAdjunct, kNeg, 0, kNoNode}}),
       0.4375f, 0, 0.20625, true},
      {"role pair and negation pair: role pair wins",
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {5, 10, 0, kNoNode},
                {kAgent, 60, 0, kNoNode}}),
       MakeDef({{kNoRole, 100, kNoNode, 1},
                {5, 10, 0, kNoNode},
                {kPatient, 60, 0, kNoNode},
                {kAdjunct, kNeg, 0, kNoNode}}),
       0.4375f, 0, 0.24062499999999998, false},
  };
  for (const EqualSememeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Script().ClearCalls();
    Script().OnDefMatch([](const S_DEF*, const S_DEF*, int, int) { return 0; });
    const int answer = c.library_compare;
    Script().OnDefCompare(
        [answer](const S_DEF*, const S_DEF*, int, int) { return answer; });
    // A stale counter must not leak into the count.
    Peer::MatchNum(api_) = 200;
    EXPECT_EQ(Score(c.a, c.b, {1.0f, 0.25f, 0.125f, c.weight_def, 0.0625f}),
              c.expected);
    EXPECT_EQ(Logged("Get_Sememe_Code(adjunct)"), c.negation_asked);
    // The first direction matched, so the reverse is never asked.
    EXPECT_THAT(Script().Log(Op::kDefMatch),
                ElementsAre("Def_Match(def0,def1,0,0)"));
  }
}

TEST_F(CountWsTest, ClassAndFrameWeightsAddInDoublePrecision) {
  // 0.1f + 0.2f summed as doubles, not rounded back to single precision.
  const S_DEF root = RootOnly(100);
  EXPECT_EQ(Score(root, root, {1.0f, 0.1f, 0.2f, 0.0f, 0.0f}),
            0.30000000447034836);
}

TEST_F(CountWsTest, EqualMainSememesCallOrder) {
  // A is B plus a negation node, so both special-case tests run to the end.
  const S_DEF a =
      MakeDef({{kNoRole, 100, kNoNode, 1}, {kAdjunct, kNeg, 0, kNoNode}});
  const S_DEF b = RootOnly(100);
  Score(a, b, {1.0f, 0.25f, 0.125f, 0.5f, 0.0625f});
  EXPECT_THAT(
      Script().Log(),
      ElementsAre("Get_DEF(0)", "Get_DEF(1)", "Def_Match(def0,def1,0,0)",
                  "Def_Match(def1,def0,0,0)", "Get_Sememe_Code(agent)",
                  "Get_Sememe_Code(experiencer)", "Get_Sememe_Code(relevant)",
                  "Get_Sememe_Code(existent)", "Get_Sememe_Code(patient)",
                  "Get_Sememe_Code(target)", "Get_Sememe_Code(content)",
                  "Get_Sememe_Code(partner)",
                  "Get_Sememe_Code(PatientProduct)",
                  "Get_Sememe_Code(PatientContent)",
                  "Get_Sememe_Code(adjunct)", "Get_Sememe_Code(neg|\\xB7\\xF1)",
                  "Def_Sort(record)", "Def_Compare(def1,record,0,0)"));
}

// --- bonus -------------------------------------------------------------------

TEST_F(CountWsTest, BonusFromEitherDirectionOfDefMatch) {
  struct Case {
    const char* name;
    int forward;
    int backward;
    double expected;
    int match_calls;
  };
  // Root-only definitions with equal main sememes: the node share 0.5 plus
  // class and frame 0.25 + 0.125, plus the bonus 0.0625 when either
  // direction matches.
  const Case cases[] = {
      {"forward matches", 0, -1, 0.9375, 1},
      {"forward matches with a positive result", 3, -1, 0.9375, 1},
      {"only backward matches", -1, 0, 0.9375, 2},
      {"neither matches", -1, -5, 0.875, 2},
  };
  const S_DEF* first = Script().SetDef(0, RootOnly(100));
  Script().SetDef(1, RootOnly(100));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script().ClearCalls();
    const int forward = c.forward;
    const int backward = c.backward;
    Script().OnDefMatch([=](const S_DEF* a, const S_DEF*, int, int) {
      return a == first ? forward : backward;
    });
    EXPECT_EQ(api_.CountWS(0, 1, 1.0f, 0.25f, 0.125f, 0.5f, 0.0625f),
              c.expected);
    EXPECT_EQ(static_cast<int>(Script().CallsOf(Op::kDefMatch).size()),
              c.match_calls);
  }
}

// --- different main sememes --------------------------------------------------

class DifferentSememesTest : public CountWsTest {
 protected:
  void SetUp() override {
    CountWsTest::SetUp();
    // Three steps apart: 300 is at position 1 of the first path and 2 of the
    // second.
    SetPaths({100, 300}, {200, 250, 300});
    SetFrames(true, true);
  }

  static void SetPaths(const std::vector<unsigned short>& path_a,
                       const std::vector<unsigned short>& path_b) {
    Script().SetPath(100, path_a);
    Script().SetPath(200, path_b);
  }

  // Frames of two nodes each whose roots agree: M = 1.
  static void SetFrames(bool frame_a, bool frame_b) {
    if (frame_a) {
      Script().SetFrame(100, MakeDef({{kNoRole, 900, kNoNode, 1},
                                      {5, 11, 0, kNoNode}}));
    }
    if (frame_b) {
      Script().SetFrame(200, MakeDef({{kNoRole, 900, kNoNode, 1},
                                      {6, 12, 0, kNoNode}}));
    }
  }

  static constexpr Weights kWeights{1.5f, 0.5f, 0.25f, 0.5f, 0.0625f};
  const S_DEF a_ =
      MakeDef({{kNoRole, 100, kNoNode, 1}, {5, 10, 0, kNoNode}});
  const S_DEF b_ =
      MakeDef({{kNoRole, 200, kNoNode, 1}, {5, 10, 0, kNoNode}});
};

TEST_F(DifferentSememesTest, ClassFrameAndDefinitionTerms) {
  // 0.75 / (3 + 1.5) + (1 * 0.25 * 2) / 4; no event sub-definitions and
  // different roots, so the definition term is 0. A stale counter must be
  // reset before the frames and again before the event comparison.
  Peer::MatchNum(api_) = 77;
  EXPECT_EQ(Score(a_, b_, kWeights), 0.29166666666666663);
}

TEST_F(DifferentSememesTest, ClassTermVariants) {
  struct Case {
    const char* name;
    std::vector<unsigned short> path_a;
    std::vector<unsigned short> path_b;
    Weights weights;
    double expected;
  };
  const Case cases[] = {
      // No common hypernym: the step count enters as 255, 0.75 / 256.5.
      {"no common hypernym", {100, 301}, {200, 302}, kWeights,
       0.12792397660818713},
      // Zero steps, so the score is t / alpha: with t the single-precision
      // product 0.010000000707805157 it is this; the double product
      // 0.010000000298023226 would give about 0.1.
      {"single-precision numerator", {300}, {300},
       {0.1f, 0.1f, 0.0f, 0.0f, 0.0f}, 0.10000000558793537},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPaths(c.path_a, c.path_b);
    EXPECT_EQ(Score(a_, b_, c.weights), c.expected);
  }
}

TEST_F(DifferentSememesTest, ZeroClassDivisorGivesTheIeeeResult) {
  // One step and alpha -1: -0.5 / 0 is minus infinity.
  SetPaths({100, 300}, {300});
  const double minus_infinity =
      Score(a_, b_, {-1.0f, 0.5f, 0.25f, 0.5f, 0.0f});
  EXPECT_TRUE(std::isinf(minus_infinity) && minus_infinity < 0);
  // Zero steps and alpha 0: 0 / 0 is not a number.
  SetPaths({300}, {300});
  EXPECT_TRUE(std::isnan(Score(a_, b_, {0.0f, 0.5f, 0.25f, 0.5f, 0.0f})));
}

TEST_F(DifferentSememesTest, MissingFrameLeavesOutTheFrameTerm) {
  for (bool frame_a : {false, true}) {
    SCOPED_TRACE(frame_a ? "second frame missing" : "first frame missing");
    Script().Reset();
    CountWsTest::SetUp();
    SetPaths({100, 300}, {200, 250, 300});
    SetFrames(frame_a, !frame_a);
    // The class term alone.
    EXPECT_EQ(Score(a_, b_, kWeights), 0.16666666666666666);
    EXPECT_THAT(Script().Log(Op::kGetTaxFram),
                ElementsAre("Get_Tax_Fram(100)", "Get_Tax_Fram(200)"));
  }
}

TEST_F(DifferentSememesTest, EventSubDefinitionsAreMatchedOverWholeNodeCounts) {
  // Both definitions hang the event 400 under CoEvent or MaterialOf; the two
  // sub-definitions (400 with child (5, 10)) agree in 2 nodes, taken over the
  // 3 + 3 nodes of the whole definitions: 2 * 0.5 * 2 / 6. Both class
  // sememes are 400, zero steps apart: class term 0.75 / 1.5; frame 0.125.
  const S_DEF a = MakeDef({{kNoRole, 100, kNoNode, 1},
                           {kCoEvent, 400, 0, 2},
                           {5, 10, 1, kNoNode}});
  const S_DEF b = MakeDef({{kNoRole, 200, kNoNode, 1},
                           {kMaterialOf, 400, 0, 2},
                           {5, 10, 1, kNoNode}});
  Script().SetPath(400, {400, 300});
  EXPECT_EQ(Score(a, b, kWeights), 0.9583333333333333);
  // Frames are those of the main sememes, not of the class sememe 400.
  EXPECT_THAT(Script().Log(Op::kGetTaxFram),
              ElementsAre("Get_Tax_Fram(100)", "Get_Tax_Fram(200)"));
  EXPECT_THAT(Script().Log(Op::kGetHypernymPath),
              ElementsAre("Get_HypernymPath(400)", "Get_HypernymPath(400)"));
}

TEST_F(DifferentSememesTest, CallOrderAndNoSpecialCaseTests) {
  Score(a_, b_, kWeights);
  EXPECT_THAT(
      Script().Log(),
      ElementsAre("Get_DEF(0)", "Get_DEF(1)", "Def_Match(def0,def1,0,0)",
                  "Def_Match(def1,def0,0,0)", "Get_Sememe_Code(MaterialOf)",
                  "Get_Sememe_Code(CoEvent)", "Get_Sememe_Code(MaterialOf)",
                  "Get_Sememe_Code(CoEvent)", "Get_HypernymPath(100)",
                  "Get_HypernymPath(200)", "Get_Tax_Fram(100)",
                  "Get_Tax_Fram(200)", "Get_Sememe_Code(CoEvent)",
                  "Get_Sememe_Code(MaterialOf)"));
}

}  // namespace
}  // namespace tavrin_test
