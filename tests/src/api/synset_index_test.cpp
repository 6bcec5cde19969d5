// Loading "Tavrin_Synset.idx" and judging relations from it.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "scripted_test.h"

namespace tavrin_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Table = std::vector<std::int32_t>;

// Replaces the index file in the current directory. Empty input is valid and leaves a file of zero
// bytes. A failed ASSERT leaves only this helper, not the test that called it.
void WriteBytes(const std::string& bytes) {
  // Binary mode keeps a byte such as 0x0A from being translated on platforms that treat text files
  // differently.
  std::FILE* f = std::fopen("Tavrin_Synset.idx", "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

// Lays the three tables end to end with no header, four bytes per value. Six entries give 3 * 6 *
// 4 = 72 bytes, the size that the short-file tests cut down.
std::string IndexBytes(const Table& synset, const Table& pair_a,
                       const Table& pair_b) {
  std::string bytes;
  for (const Table* table : {&synset, &pair_a, &pair_b}) {
    for (std::int32_t value : *table) {
      // Shifting the unsigned form gives the two's complement bytes: -5 becomes 0xFFFFFFFB and is
      // written as FB FF FF FF.
      const std::uint32_t v = static_cast<std::uint32_t>(value);
      // Lowest byte first, whatever the byte order of the machine running the test.
      for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((v >> shift) & 0xFF);
      }
    }
  }
  return bytes;
}

// Each test runs in a scratch directory of its own, since the index is read
// from the current directory.
class SynsetIndexTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    in_scratch_.emplace(scratch_.path());
  }
  // Undoes SetUp in reverse order: the directory object goes first, then the base fixture is torn
  // down.
  void TearDown() override {
    in_scratch_.reset();
    ScriptedTest::TearDown();
  }

  // Entries 0 to 5, root-only except entry 5, which has two nodes.
  void ScriptSixEntries() {
    // The unit count sets how many values each table must hold, so it has to match the six-value
    // tables below.
    Script().SetUnitNum(6);
    for (TAVRIN_ULONG e = 0; e < 5; ++e) Script().SetDef(e, RootOnly(100 + e));
    Script().SetDef(5, MakeDef({{kNoRole, 105, kNoNode, 1}, {7, 200, 0, kNoNode}}));
  }

  tavrin::testing::ScratchDir scratch_;
  // Optional so that it can be created in SetUp, after the base set-up, rather than with the
  // fixture. Declared after scratch_, it is also destroyed before it.
  std::optional<tavrin::testing::CurrentDirectory> in_scratch_;
};

// The position in each table is the entry number. Entries 1, 2 and 5 share synset 7, while 0 and 4
// have none.
const Table kSynset = {0, 7, 7, 9, 0, 7};
// Partners hold opposite values: entries 0 and 2 hold 5, entries 1 and 5 hold -5. Entry 5 still
// pairs with nothing because its definition has two nodes.
const Table kPairA = {5, -5, 5, INT32_MIN, 0, -5};
const Table kPairB = {3, 0, -3, 3, 0, 0};

// A synset relation needs equal non-zero values. A pair relation needs non-zero values that add up
// to 0 and a single node in both definitions. Entry 3 meets this with itself, since INT32_MIN +
// INT32_MIN wraps to 0 in 32 bits, whereas entry 0 with itself gives 10.
TEST_F(SynsetIndexTest, AnswersEachRelationCode) {
  ScriptSixEntries();
  WriteBytes(IndexBytes(kSynset, kPairA, kPairB));
  ASSERT_TRUE(api_.Initial_SynsetIdx());

  struct Case {
    const char* name;
    TAVRIN_ULONG a, b;
    unsigned short code;
    bool expected;
  };
  const Case cases[] = {
      {"same synset", 1, 2, REL_SYNSET, true},
      {"different synsets", 1, 3, REL_SYNSET, false},
      {"synset of a multi-node entry still counts", 1, 5, REL_SYNSET, true},
      {"non-zero synset with itself", 3, 3, REL_SYNSET, true},
      {"zero synset with itself", 0, 0, REL_SYNSET, false},
      {"two zero synsets", 0, 4, REL_SYNSET, false},
      {"pair 5 and -5", 0, 1, REL_PAIR_A, true},
      {"pair -5 and 5, swapped", 1, 0, REL_PAIR_A, true},
      {"pair 5 and 5", 0, 2, REL_PAIR_A, false},
      {"pair with itself", 0, 0, REL_PAIR_A, false},
      {"most negative value with itself wraps to 0", 3, 3, REL_PAIR_A, true},
      {"zero pair value", 4, 4, REL_PAIR_A, false},
      {"5 and -5 but a two-node definition", 2, 5, REL_PAIR_A, false},
      {"pair table B", 0, 2, REL_PAIR_B, true},
      {"pair table B, zero value", 1, 1, REL_PAIR_B, false},
      {"table A partners are not table B partners", 0, 1, REL_PAIR_B, false},
      {"unknown code", 1, 2, 0xFF0D, false},
      {"unknown code 0", 1, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script().ClearCalls();
    EXPECT_EQ(api_.Judge_Relation(c.a, c.b, c.code), c.expected);
    // Both definitions are fetched, a before b, for every code, even an unknown one, and twice
    // when a and b are the same entry.
    EXPECT_THAT(Script().Log(), ElementsAre("Get_DEF(" + std::to_string(c.a) + ")",
                                            "Get_DEF(" + std::to_string(c.b) + ")"));
  }
}

// The empty log shows that the file is opened before the unit count is asked for.
TEST_F(SynsetIndexTest, MissingFileLeavesObjectAloneAndAsksNothing) {
  Script().SetUnitNum(6);
  EXPECT_FALSE(api_.Initial_SynsetIdx());
  EXPECT_THAT(Script().Log(), IsEmpty());
  EXPECT_EQ(Peer::SynsetTab(api_), nullptr);
  EXPECT_EQ(Peer::PairTabA(api_), nullptr);
  EXPECT_EQ(Peer::PairTabB(api_), nullptr);
}

TEST_F(SynsetIndexTest, FalseBeforeAnyLoadAfterFetchingBothDefinitions) {
  ScriptSixEntries();
  for (unsigned short code : {REL_SYNSET, REL_PAIR_A, REL_PAIR_B}) {
    Script().ClearCalls();
    EXPECT_FALSE(api_.Judge_Relation(1, 2, code));
    EXPECT_THAT(Script().Log(), ElementsAre("Get_DEF(1)", "Get_DEF(2)"));
  }
}

// Entry numbers are checked against the table length on both sides of the relation.
TEST_F(SynsetIndexTest, EntryAtOrAboveTableLengthIsFalse) {
  ScriptSixEntries();
  WriteBytes(IndexBytes(kSynset, kPairA, kPairB));
  ASSERT_TRUE(api_.Initial_SynsetIdx());
  // Entry 6 would be synset 7 if the read ran into pair table A.
  EXPECT_FALSE(api_.Judge_Relation(6, 1, REL_SYNSET));
  EXPECT_FALSE(api_.Judge_Relation(1, 6, REL_SYNSET));
  // The largest unsigned value would be -1 as a signed number and would slip past a plain
  // upper-bound check.
  EXPECT_FALSE(api_.Judge_Relation(0, 0xFFFFFFFFu, REL_PAIR_A));
  // Entry 5 is the last one in range, so the limit is not one too low.
  EXPECT_TRUE(api_.Judge_Relation(5, 5, REL_SYNSET));
}

TEST_F(SynsetIndexTest, ShortFileIsRejectedAndEarlierTablesStay) {
  ScriptSixEntries();
  WriteBytes(IndexBytes(kSynset, kPairA, kPairB));
  ASSERT_TRUE(api_.Initial_SynsetIdx());
  int* const tables = Peer::SynsetTab(api_);

  // All synsets are 1 here, so entries 0 and 4 would become related if any part of this file were
  // taken over.
  const std::string changed = IndexBytes({1, 1, 1, 1, 1, 1}, kPairA, kPairB);
  // Nothing at all, a single value, and 71 of the 72 bytes needed.
  for (std::size_t length : {std::size_t{0}, std::size_t{4}, changed.size() - 1}) {
    SCOPED_TRACE(length);
    WriteBytes(changed.substr(0, length));
    EXPECT_FALSE(api_.Initial_SynsetIdx());
    EXPECT_EQ(Peer::SynsetTab(api_), tables);
    EXPECT_FALSE(api_.Judge_Relation(0, 4, REL_SYNSET));
    EXPECT_TRUE(api_.Judge_Relation(1, 2, REL_SYNSET));
  }
}

TEST_F(SynsetIndexTest, ShortFileOnNewObjectLeavesNoTables) {
  ScriptSixEntries();
  // With 70 bytes the first two tables are complete and only the third is short, yet none of them
  // may be kept.
  WriteBytes(IndexBytes(kSynset, kPairA, kPairB).substr(0, 70));
  EXPECT_FALSE(api_.Initial_SynsetIdx());
  EXPECT_EQ(Peer::SynsetTab(api_), nullptr);
  EXPECT_FALSE(api_.Judge_Relation(1, 2, REL_SYNSET));
}

TEST_F(SynsetIndexTest, LongerFileIsAcceptedAndItsTailIgnored) {
  ScriptSixEntries();
  WriteBytes(IndexBytes(kSynset, kPairA, kPairB) + std::string(100, '\x7F'));
  ASSERT_TRUE(api_.Initial_SynsetIdx());
  // Uses the last table (3 and -3), so it also shows that the extra bytes did not shift where the
  // tables are read.
  EXPECT_TRUE(api_.Judge_Relation(0, 2, REL_PAIR_B));
  EXPECT_FALSE(api_.Judge_Relation(0, 4, REL_SYNSET));
}

TEST_F(SynsetIndexTest, EmptyDictionaryLoadsEmptyTables) {
  Script().SetUnitNum(0);
  WriteBytes("");
  EXPECT_TRUE(api_.Initial_SynsetIdx());
  EXPECT_THAT(Script().Log(), ElementsAre("GetUnitNum()"));
  // Empty tables are not the same as no tables: the pointer is set here but stays null after a
  // failed first load.
  EXPECT_NE(Peer::SynsetTab(api_), nullptr);
  EXPECT_FALSE(api_.Judge_Relation(0, 0, REL_SYNSET));
}

TEST_F(SynsetIndexTest, ReloadAfterRemovalFailsAndKeepsAnswering) {
  ScriptSixEntries();
  WriteBytes(IndexBytes(kSynset, kPairA, kPairB));
  ASSERT_TRUE(api_.Initial_SynsetIdx());
  std::remove("Tavrin_Synset.idx");
  EXPECT_FALSE(api_.Initial_SynsetIdx());
  EXPECT_TRUE(api_.Judge_Relation(1, 2, REL_SYNSET));
  EXPECT_TRUE(api_.Judge_Relation(0, 1, REL_PAIR_A));
}

// A copy shares the table pointers, so a reload must put its tables into new memory and leave the
// old ones intact for as long as a copy uses them.
TEST_F(SynsetIndexTest, CopyKeepsItsTablesAcrossReloadOfTheSource) {
  ScriptSixEntries();
  WriteBytes(IndexBytes(kSynset, kPairA, kPairB));
  ASSERT_TRUE(api_.Initial_SynsetIdx());
  Peer::MatchNum(api_) = 42;

  CTAVRIN_WS_API copy;
  copy = api_;
  EXPECT_EQ(Peer::MatchNum(copy), 42);
  EXPECT_EQ(Peer::SynsetTab(copy), Peer::SynsetTab(api_));
  EXPECT_EQ(Peer::PairTabA(copy), Peer::PairTabA(api_));
  EXPECT_EQ(Peer::PairTabB(copy), Peer::PairTabB(api_));
  EXPECT_TRUE(copy.Judge_Relation(1, 2, REL_SYNSET));

  // Distinct synsets and zero pairs make every relation asked for below false in the new tables,
  // so a true answer from the copy can only come from the old ones.
  WriteBytes(IndexBytes({1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0},
                        {0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(api_.Initial_SynsetIdx());
  EXPECT_FALSE(api_.Judge_Relation(1, 2, REL_SYNSET));
  EXPECT_TRUE(copy.Judge_Relation(1, 2, REL_SYNSET));
  EXPECT_TRUE(copy.Judge_Relation(0, 1, REL_PAIR_A));
}

TEST_F(SynsetIndexTest, ReloadReadsTablesAfresh) {
  ScriptSixEntries();
  WriteBytes(IndexBytes(kSynset, kPairA, kPairB));
  ASSERT_TRUE(api_.Initial_SynsetIdx());
  // Changes answers in both directions: 0 and 4 become related, 1 and 2 stop being so. A
  // remembered answer would fail one of the checks.
  WriteBytes(IndexBytes({4, 0, 0, 0, 4, 0}, kPairA, kPairB));
  ASSERT_TRUE(api_.Initial_SynsetIdx());
  EXPECT_TRUE(api_.Judge_Relation(0, 4, REL_SYNSET));
  EXPECT_FALSE(api_.Judge_Relation(1, 2, REL_SYNSET));
}

}  // namespace
}  // namespace tavrin_test
