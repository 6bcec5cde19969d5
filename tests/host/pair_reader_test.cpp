// Pair files: what is read, and the file:line messages for what is not.
#include "pair_reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tavrin::host {
namespace {

TEST(ReadPairLinesTest, KeepsEveryLineAndTakesTheFirstTwoFields) {
  std::istringstream in(
      "car\tautomobile\n"
      "\n"
      " gem \tjewel\textra\tcolumns\r\n"
      "last\tline");  // no final line end
  // Blank lines keep their slot, so lines[i] comes from input line i + 1; the four input lines
  // must give four entries even though the second is empty and the last has no line end.
  std::vector<PairLine> lines;
  const Status status = ReadPairLines(in, "p.tsv", &lines);
  ASSERT_TRUE(status.ok) << status.message;
  // Fatal on a mismatch, since the checks below index up to lines[3].
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].word1, "car");
  EXPECT_EQ(lines[0].word2, "automobile");
  EXPECT_TRUE(lines[1].blank);
  EXPECT_EQ(lines[1].line_number, 2u);
  EXPECT_EQ(lines[2].word1, "gem");  // blanks around a word are not part of it
  EXPECT_EQ(lines[2].word2, "jewel");
  EXPECT_EQ(lines[2].text, " gem \tjewel\textra\tcolumns");  // "\r" dropped
  EXPECT_EQ(lines[3].text, "last\tline");
}

// One malformed input and the exact message it must give; the name only labels a failing case.
// Both fault tests below use it.
struct BadInput {
  const char* name;
  const char* text;
  const char* message;
};

// Columns count from 1 at the start of the faulty field: in "abc\t \tc" the first word and its tab
// take 4 characters, so the blank second field is at 5. A missing field has no position, so those
// messages give the line alone.
TEST(ReadPairLinesTest, NamesFileLineAndColumnOfTheFault) {
  const BadInput cases[] = {
      {"one field", "a\tb\nlonely\n",
       "p.tsv:2: expected two tab-separated words, found one field"},
      {"space instead of tab", "car automobile\n",
       "p.tsv:1: expected two tab-separated words, found one field (words "
       "separated by a space instead of a tab?)"},
      {"empty first word", "\tb\n",
       "p.tsv:1:1: expected a word in column 1, found an empty field"},
      {"empty second word", "a\tb\nabc\t \tc\n",
       "p.tsv:2:5: expected a word in column 2, found an empty field"},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    // Starts with one entry, so that a failed read which cleared or appended to the output would
    // change the size checked below.
    std::vector<PairLine> lines = {PairLine{}};
    const Status status = ReadPairLines(in, "p.tsv", &lines);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, c.message);
    EXPECT_EQ(lines.size(), 1u);  // untouched on failure
  }
}

TEST(ReadRatedPairsTest, SkipsTheHeaderAndBlankLines) {
  std::istringstream in(
      "word1\tword2\tscore\n"
      "car\tautomobile\t3.92\n"
      "\n"
      "noon\tstring\t0.08\tN\n");
  std::vector<RatedPair> pairs;
  const Status status = ReadRatedPairs(in, "d.tsv", &pairs);
  ASSERT_TRUE(status.ok) << status.message;
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].line_number, 2u);
  EXPECT_EQ(pairs[0].word2, "automobile");
  EXPECT_EQ(pairs[0].rating, 3.92);
  EXPECT_EQ(pairs[0].rating_text, "3.92");
  EXPECT_EQ(pairs[1].word1, "noon");
  EXPECT_EQ(pairs[1].rating, 0.08);

  // Without a header the first line is data.
  std::istringstream bare("a\tb\t1\n");
  // The vector still holds the two pairs read above; a size of 1 shows that a read replaces
  // earlier contents.
  ASSERT_TRUE(ReadRatedPairs(bare, "d.tsv", &pairs).ok);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].line_number, 1u);
}

TEST(ReadRatedPairsTest, NamesFileLineAndColumnOfTheFault) {
  const BadInput cases[] = {
      {"no rating", "w1\tw2\tscore\ncar\tautomobile\n",
       "d.tsv:2: expected a rating in column 3, found only two columns"},
      {"bad rating", "a\tb\t1\ncar\tauto\thigh\n",
       "d.tsv:2:10: expected a rating (a number) in column 3, found 'high'"},
      {"one field", "a\tb\t1\n\nlonely\n",
       "d.tsv:3: expected two tab-separated words, found one field"},
      // Only the first line can be a header.
      {"second header", "w1\tw2\tscore\nw1\tw2\tscore\n",
       "d.tsv:2:7: expected a rating (a number) in column 3, found 'score'"},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    std::vector<RatedPair> pairs;
    const Status status = ReadRatedPairs(in, "d.tsv", &pairs);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, c.message);
  }
}

}  // namespace
}  // namespace tavrin::host
