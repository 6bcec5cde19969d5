// The eight facade operations on small fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kb_test_support.h"

namespace tavrin::kb {
namespace {

using testing::CodeOf;
using testing::DefOf;
using testing::MustLoad;

// Runs the CTAVRIN_API_TAX, CTAVRIN_API_DIC and CTAVRIN_API_DIS operations against whichever
// knowledge base is currently loaded. The fixture loads small.kb before its tests, and some of
// them then replace it with a few lines of inline text. The facade objects are not told about such
// a load: the loaded data is shared state, so tax_, dic_ and the temporary objects inside CodeOf
// and DefOf all answer from the newest one. Codes and record pointers must therefore be fetched
// after the last load. The final test stays outside the fixture because it needs nothing loaded.
class FacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Status status = LoadFile(TAVRIN_KB_TEST_DATA "/small.kb");
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against data left
    // by an earlier one.
    ASSERT_TRUE(status.ok) << status.message;
  }

  std::vector<unsigned short> Path(unsigned short code) {
    unsigned short buffer[HYPERNYM_PATH_MAX];
    // The filler makes a missing terminator visible: without PATH_END the loop below runs through
    // the whole buffer and the size check fails.
    std::fill(buffer, buffer + HYPERNYM_PATH_MAX, 0x1234);
    tax_.Get_HypernymPath(code, buffer);
    std::vector<unsigned short> path;
    for (int i = 0; i < HYPERNYM_PATH_MAX && buffer[i] != PATH_END; ++i) {
      path.push_back(buffer[i]);
    }
    EXPECT_LT(path.size(), static_cast<std::size_t>(HYPERNYM_PATH_MAX));
    return path;
  }

  CTAVRIN_API_TAX tax_;
  CTAVRIN_API_DIC dic_;
  CTAVRIN_API_DIS dis_;
};

TEST_F(FacadeTest, CodesByGbkBytes) {
  // Roles and concepts share one code space, in order of declaration.
  EXPECT_EQ(CodeOf("agent"), 0);
  // Six roles take codes 0 to 5, so the first concept continues at 6 instead of starting again
  // from 0.
  EXPECT_EQ(CodeOf("adjunct"), 5);
  EXPECT_EQ(CodeOf("thing"), 6);
  // Look-up takes GBK bytes while NameOf returns UTF-8, so the same name is spelled with different
  // bytes in each direction.
  char negation[] = "\x6E\x65\x67\x7C\xB7\xF1";  // "neg|" + GBK B7 F1
  const unsigned short neg = tax_.Get_Sememe_Code(negation);
  EXPECT_EQ(neg, 18);
  EXPECT_EQ(NameOf(neg), "neg|\xE5\x90\xA6");  // UTF-8 in the file
  char doctor_cn[] = "\xD2\xBD\xC9\xFA";       // GBK for the word 医生
  // Words are no names: entries are found through FindEntries only.
  EXPECT_EQ(tax_.Get_Sememe_Code(doctor_cn), kUnknownCode);
}

TEST_F(FacadeTest, UnknownNamesGetTheUnknownCode) {
  // This name exists, but its UTF-8 spelling must not be found. The others show that look-up needs
  // the whole name in its exact case.
  char utf8_negation[] = "neg|\xE5\x90\xA6";
  char prefix[] = "neg";
  char empty[] = "";
  char wrong_case[] = "Agent";
  for (char* name : {utf8_negation, prefix, empty, wrong_case}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(tax_.Get_Sememe_Code(name), kUnknownCode);
  }
  EXPECT_EQ(tax_.Get_Sememe_Code(nullptr), kUnknownCode);
}

TEST_F(FacadeTest, HypernymPathsStartWithTheConcept) {
  const unsigned short human = CodeOf("human");
  EXPECT_EQ(Path(human), (std::vector<unsigned short>{human, CodeOf("animate"),
                                                      CodeOf("thing")}));
  EXPECT_EQ(Path(CodeOf("thing")),
            (std::vector<unsigned short>{CodeOf("thing")}));
  // Roles, the unknown code and unassigned codes have empty paths.
  EXPECT_TRUE(Path(CodeOf("agent")).empty());
  EXPECT_TRUE(Path(kUnknownCode).empty());
  EXPECT_TRUE(Path(999).empty());
  EXPECT_EQ(tax_.Get_HypernymPath(human, nullptr), nullptr);
}

// No roles are declared, so concept c<i> gets code i. The chain from c39 has 40 codes; the path
// keeps 39 down to 9 and drops the root end, 8 to 0.
TEST_F(FacadeTest, DeepHypernymPathIsCutAfterThirtyOneCodes) {
  std::string text = "concept c0\n";
  for (int i = 1; i < 40; ++i) {
    text +=
        "concept c" + std::to_string(i) + " : c" + std::to_string(i - 1) + "\n";
  }
  MustLoad(text);
  const std::vector<unsigned short> path = Path(39);
  // Fatal on purpose, since the loop below indexes path up to 30.
  ASSERT_EQ(path.size(), 31u);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(path[i], 39 - i);
}

TEST_F(FacadeTest, FramesComeFromTheNearestConceptThatHasOne) {
  const S_DEF* human = tax_.Get_Tax_Fram(CodeOf("human"));
  const S_DEF* animate = tax_.Get_Tax_Fram(CodeOf("animate"));
  ASSERT_NE(human, nullptr);
  ASSERT_NE(animate, nullptr);
  EXPECT_EQ(human->NodeNum, 3);
  EXPECT_EQ(animate->NodeNum, 2);
  // Compares addresses: physician has no frame of its own and gets the very record of human, not
  // an equal copy.
  EXPECT_EQ(tax_.Get_Tax_Fram(CodeOf("physician")), human);
  EXPECT_TRUE(testing::IsCanonical(*human));
  // The three concepts have no frame on themselves or on an ancestor, and agent is a role, which
  // has no frame either.
  for (const char* none : {"thing", "event", "cure", "agent"}) {
    SCOPED_TRACE(none);
    EXPECT_EQ(tax_.Get_Tax_Fram(CodeOf(none)), nullptr);
  }
  EXPECT_EQ(tax_.Get_Tax_Fram(kUnknownCode), nullptr);
}

TEST_F(FacadeTest, GetDefOutOfRangeIsTheUnknownRecord) {
  // Entries run from 0 to 12, so 13 is the first number out of range. Callers get a one-node
  // record instead of null; its ItemNum is 1 because the single node carries no role.
  EXPECT_EQ(dis_.GetUnitNum(), 13u);
  for (TAVRIN_ULONG entry : {13u, 0xFFFFFFFFu}) {
    const S_DEF* def = dic_.Get_DEF(entry);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->NodeNum, 1);
    EXPECT_EQ(def->ItemNum, 1);
    EXPECT_EQ(def->Node[0].Sememe, kUnknownCode);
    EXPECT_EQ(def->Node[0].Role, ROLE_NONE);
    EXPECT_EQ(def->Node[0].FirstChild, NODE_NONE);
  }
}

TEST_F(FacadeTest, EqualDefinitionsShareOneRecord) {
  EXPECT_EQ(DefOf("doctor"), DefOf("医生"));
  EXPECT_EQ(DefOf("seller"), DefOf("vendor"));
  EXPECT_NE(DefOf("doctor"), DefOf("physician"));
  EXPECT_EQ(DefOf("physician")->Node[0].Sememe, CodeOf("physician"));
  // Also once the records are many more than the table of records first
  // holds: each later entry shares the record of an earlier equal one.
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "concept c" + std::to_string(i) + "\n";
  for (int i = 0; i < 3000; ++i) {
    text += "entry w" + std::to_string(i) + " n = c" + std::to_string(i) + "\n";
  }
  for (int i : {0, 1, 2, 1500, 2999}) {
    text += "entry again" + std::to_string(i) + " n = c" + std::to_string(i) + "\n";
  }
  MustLoad(text);
  for (int i : {0, 1, 2, 1500, 2999}) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(DefOf("again" + n), DefOf("w" + n)) << i;
  }
}

TEST_F(FacadeTest, DefMatchGeneralMatchesSpecificNotTheReverse) {
  const S_DEF* doctor = DefOf("doctor");
  const S_DEF* physician = DefOf("physician");
  EXPECT_GE(tax_.Def_Match(doctor, physician, 0, 0), 0);
  EXPECT_LT(tax_.Def_Match(physician, doctor, 0, 0), 0);
  EXPECT_GE(tax_.Def_Match(doctor, doctor, 0, 0), 0);
  // Fewer nodes on the general side are fine, more are not.
  const S_DEF* well = DefOf("well");
  const S_DEF* unwell = DefOf("unwell");
  EXPECT_GE(tax_.Def_Match(well, unwell, 0, 0), 0);
  EXPECT_LT(tax_.Def_Match(unwell, well, 0, 0), 0);
  const S_DEF* unknown = dic_.Get_DEF(1000);
  EXPECT_LT(tax_.Def_Match(unknown, unknown, 0, 0), 0);
  EXPECT_LT(tax_.Def_Match(doctor, physician, 0, 64), 0);
  EXPECT_LT(tax_.Def_Match(doctor, physician, 64, 0), 0);
  EXPECT_LT(tax_.Def_Match(doctor, physician, -1, 0), 0);
}

TEST_F(FacadeTest, DefMatchPairsChildrenWithDistinctNodes) {
  // The codes are r 0, top 1, mid 2, low 3 and other 4. In 'general', top accepts low or other but
  // mid accepts only low, so a match exists only as top-other and mid-low.
  MustLoad(
      "role r\nconcept top\nconcept mid : top\nconcept low : mid\n"
      "concept other : top\n"
      "entry twice n = top (r: mid, r: mid)\n"
      "entry once n = top (r: low)\n"
      "entry general n = top (r: top, r: mid)\n"
      "entry specific n = top (r: low, r: other)\n");
  // Two children cannot share one partner.
  EXPECT_LT(tax_.Def_Match(DefOf("twice"), DefOf("once"), 0, 0), 0);
  // 'top' would take 'low' first; the pairing must move it to 'other'.
  EXPECT_GE(tax_.Def_Match(DefOf("general"), DefOf("specific"), 0, 0), 0);
  // Reversed, low and other would have to cover top, which is more general than both.
  EXPECT_LT(tax_.Def_Match(DefOf("specific"), DefOf("general"), 0, 0), 0);
}

TEST_F(FacadeTest, DefCompareIgnoresTheStartNodesRoles) {
  MustLoad(
      "role agent patient\nconcept human\nconcept cure\nconcept ill\n"
      "entry healer n = human (agent: cure (patient: human))\n"
      "entry healed n = human (patient: cure (patient: human))\n"
      "entry other n = human (patient: cure (agent: human))\n"
      "entry more n = human (patient: cure (patient: human, patient: ill))\n");
  const S_DEF* healer = DefOf("healer");
  const S_DEF* healed = DefOf("healed");
  EXPECT_EQ(tax_.Def_Compare(healer, healed, 1, 1), 0);
  // Def_Match does compare the roles below its start nodes.
  EXPECT_LT(tax_.Def_Match(healer, healed, 0, 0), 0);
  EXPECT_NE(tax_.Def_Compare(healer, healed, 0, 0), 0);
  EXPECT_EQ(tax_.Def_Compare(healer, healer, 0, 0), 0);
  EXPECT_NE(tax_.Def_Compare(healer, DefOf("other"), 1, 1), 0);
  EXPECT_NE(tax_.Def_Compare(healed, DefOf("more"), 1, 1), 0);
  EXPECT_NE(tax_.Def_Compare(DefOf("more"), healed, 0, 0), 0);
  EXPECT_NE(tax_.Def_Compare(healer, healed, 1, 3), 0);  // out of range
  EXPECT_NE(tax_.Def_Compare(healer, healed, -1, 1), 0);
  // A start at NodeNum is past the record, even where the slots past both
  // records hold the same bytes.
  ASSERT_EQ(healer->NodeNum, 3);
  EXPECT_NE(tax_.Def_Compare(healer, healer, 3, 3), 0);
  EXPECT_LT(tax_.Def_Match(healer, healer, 3, 3), 0);
}

// The unknown code names no concept, so a node of it equals nothing, not
// even another node of it: the unknown record, or a caller's record with an
// unknown child, is never equal to itself or to a copy.
TEST_F(FacadeTest, NodesOfTheUnknownCodeEqualNothing) {
  MustLoad("role r\nconcept top\nconcept mid : top\n"
           "entry two n = top (r: mid)\n");
  const S_DEF* two = DefOf("two");
  ASSERT_EQ(two->NodeNum, 2);
  const S_DEF* unknown = dic_.Get_DEF(1000);
  EXPECT_NE(tax_.Def_Compare(unknown, unknown, 0, 0), 0);
  S_DEF unknown_child = *two;
  unknown_child.Node[1].Sememe = kUnknownCode;
  const S_DEF copy = unknown_child;
  EXPECT_NE(tax_.Def_Compare(&unknown_child, &unknown_child, 0, 0), 0);
  EXPECT_NE(tax_.Def_Compare(&unknown_child, &copy, 0, 0), 0);
  EXPECT_NE(tax_.Def_Compare(&unknown_child, &copy, 1, 1), 0);
  EXPECT_NE(tax_.Def_Compare(two, &unknown_child, 0, 0), 0);
  EXPECT_LT(tax_.Def_Match(&unknown_child, &copy, 0, 0), 0);
  // Control: the known child, copied, is equal.
  const S_DEF known = *two;
  EXPECT_EQ(tax_.Def_Compare(two, &known, 0, 0), 0);
  EXPECT_EQ(tax_.Def_Compare(two, &known, 1, 1), 0);
}

// Records come from callers too: a damaged one whose child links lead back
// up (to the node itself, or to the root from its child) is walked as the
// nodes below each node that the links allow, never round a cycle.
TEST_F(FacadeTest, ChildLinksThatLeadBackUpEndTheWalk) {
  MustLoad("role r\nconcept top\nconcept mid : top\n"
           "entry two n = top (r: mid)\n");
  const S_DEF* two = DefOf("two");
  ASSERT_EQ(two->NodeNum, 2);
  struct Case {
    const char* name;
    void (*damage)(S_DEF*);
    bool keeps_the_child;  // so that the intact record matches it
  } cases[] = {
      {"the root its own first child and parent",
       [](S_DEF* d) { d->Node[0].FirstChild = 0, d->Node[0].Parent = 0; },
       false},
      {"the child's first child the root, the root's parent the child",
       [](S_DEF* d) { d->Node[1].FirstChild = 0, d->Node[0].Parent = 1; },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S_DEF damaged = *two;
    c.damage(&damaged);
    EXPECT_EQ(tax_.Def_Compare(&damaged, &damaged, 0, 0), 0);
    EXPECT_GE(tax_.Def_Match(&damaged, &damaged, 0, 0), 0);
    EXPECT_EQ(tax_.Def_Match(two, &damaged, 0, 0) >= 0, c.keeps_the_child);
  }
}

TEST(FacadeBeforeLoadTest, AnswersAsAnEmptyKnowledgeBase) {
  // Earlier tests in the same process may have left a knowledge base loaded.
  Unload();
  CTAVRIN_API_TAX tax;
  CTAVRIN_API_DIC dic;
  CTAVRIN_API_DIS dis;
  EXPECT_EQ(dis.GetUnitNum(), 0u);
  // The result is dereferenced unchecked: Get_DEF must return the unknown record even with nothing
  // loaded.
  EXPECT_EQ(dic.Get_DEF(0)->Node[0].Sememe, kUnknownCode);
  char agent[] = "agent";
  EXPECT_EQ(tax.Get_Sememe_Code(agent), kUnknownCode);
  EXPECT_EQ(tax.Get_Tax_Fram(0), nullptr);
  unsigned short path[HYPERNYM_PATH_MAX];
  tax.Get_HypernymPath(0, path);
  EXPECT_EQ(path[0], PATH_END);
  EXPECT_TRUE(FindEntries("doctor").empty());
  EXPECT_EQ(GetCounts().entries, 0u);
  std::vector<std::string> warnings;
  EXPECT_FALSE(WriteSynsetIndex("never.idx", &warnings).ok);
}

}  // namespace
}  // namespace tavrin::kb
