// Reading and checking the WordNet database files: well-formed lines, the
// message for each kind of damage, and the agreement checks between files.
#include "wordnet_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace tavrin::tools::wordnet {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(ParseDataFile, ReadsWordsPointersAndSkipsLicenceAndFrames) {
  // A licence line (24 bytes), then a verb synset with frames at byte 24.
  const std::string text =
      "  1 licence text here  \n"
      "00000024 35 v 02 Snurgle 0 blorp(p) 1 002 @ 00000099 v 0000 "
      "+ 01234567 n 0201 03 + 02 00 + 08 01 + 09 02 | to snurgle  \n";
  std::vector<Synset> synsets;
  Status status = ParseDataFile(text, Pos::kVerb, "data.verb", &synsets);
  ASSERT_TRUE(status.ok) << status.message;
  ASSERT_EQ(synsets.size(), 1u);
  const Synset& s = synsets[0];
  EXPECT_EQ(s.offset, 24u);
  EXPECT_EQ(s.lex_file, 35);
  EXPECT_EQ(s.line, 2u);
  // Only data.adj words carry syntactic markers; elsewhere "(p)" is kept.
  EXPECT_EQ(s.words, (std::vector<std::string>{"Snurgle", "blorp(p)"}));
  ASSERT_EQ(s.pointers.size(), 2u);
  EXPECT_EQ(s.pointers[0].symbol, "@");
  EXPECT_EQ(s.pointers[0].target_offset, 99u);
  EXPECT_EQ(s.pointers[0].target_pos, Pos::kVerb);
  EXPECT_EQ(s.pointers[1].symbol, "+");
  EXPECT_EQ(s.pointers[1].target_pos, Pos::kNoun);
  EXPECT_EQ(s.pointers[1].source_word, 2);
  EXPECT_EQ(s.pointers[1].target_word, 1);
}

TEST(ParseDataFile, StripsAdjectiveMarkersAndReadsSatellites) {
  const std::string text =
      "00000000 00 s 02 toasty(ip) 0 warmish 0 000 | warm  \n";
  std::vector<Synset> synsets;
  Status status = ParseDataFile(text, Pos::kAdj, "data.adj", &synsets);
  ASSERT_TRUE(status.ok) << status.message;
  EXPECT_TRUE(synsets[0].satellite);
  EXPECT_EQ(synsets[0].words, (std::vector<std::string>{"toasty", "warmish"}));
  // A marker is lower-case letters in parentheses after the word; anything
  // else in parentheses is part of the word.
  synsets.clear();
  status = ParseDataFile(
      "00000000 00 a 05 hot(a) 0 warm(1) 0 x() 0 (p) 0 Big(P) 0 000 | g\n",
      Pos::kAdj, "data.adj", &synsets);
  ASSERT_TRUE(status.ok) << status.message;
  EXPECT_FALSE(synsets[0].satellite);
  EXPECT_EQ(synsets[0].words, (std::vector<std::string>{"hot", "warm(1)", "x()",
                                                        "(p)", "Big(P)"}));
}

// One row of the damage tables for both data and index files. The text is a whole file, so a row
// can hold several lines, and pos is the part of speech the parser is told to expect.
struct DamagedLine {
  const char* name;
  Pos pos;
  const char* text;
  const char* message;  // expected part of the message
};

TEST(ParseDataFile, NamesFileLineAndExpectationForDamage) {
  const DamagedLine cases[] = {
      {"offset differs from position", Pos::kNoun,
       "00000010 03 n 01 thingum 0 000 | g\n",
       "d:1: synset offset '00000010' differs from the line's byte offset 0, "
       "expected the offset of the line"},
      {"short offset", Pos::kNoun, "0000 03 n 01 thingum 0 000 | g\n",
       "d:1: synset offset '0000' is malformed, expected 8 decimal digits"},
      {"synset type of another file", Pos::kNoun,
       "00000000 03 v 01 thingum 0 000 | g\n",
       "d:1: synset type 'v' does not belong here, expected 'n'"},
      {"word count not hexadecimal", Pos::kNoun,
       "00000000 03 n zz thingum 0 000 | g\n",
       "d:1: word count 'zz' is malformed, expected 2 hexadecimal digits"},
      {"line cut after the words", Pos::kNoun, "00000000 03 n 01 thingum 0\n",
       "d:1: line ends early, expected a pointer count"},
      {"pointer count too high", Pos::kNoun,
       "00000000 03 n 01 thingum 0 002 @ 00000000 n 0000 | g\n",
       "d:1: found '|' where a pointer begins, expected a pointer symbol (is "
       "the pointer count right?)"},
      {"pointer count too low", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 @ 00000000 n 0000 ~ 00000000 n 0000 "
       "| g\n",
       "d:1: found '~' after 1 pointers, expected '|' and the gloss"},
      {"unknown pointer part of speech", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 @ 00000000 x 0000 | g\n",
       "d:1: pointer part of speech 'x' is unknown, expected one of n, v, a, "
       "s, r"},
      {"source word beyond the synset", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 + 00000000 v 0201 | g\n",
       "d:1: pointer source word 2 is beyond the synset's 1 words"},
      {"one-sided word numbers", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 + 00000000 v 0100 | g\n",
       "has only one word number, expected 0000 or two non-zero word numbers"},
      {"verb frame without plus", Pos::kVerb,
       "00000000 35 v 01 zorp 0 000 01 - 02 00 | g\n",
       "d:1: found '-' before a frame, expected '+'"},
      {"verb frame count of letters", Pos::kVerb,
       "00000000 35 v 01 zorp 0 000 xy + 02 00 | g\n",
       "d:1: frame count 'xy' is malformed, expected 2 decimal digits or '|'"},
      {"verb frame count of one digit", Pos::kVerb,
       "00000000 35 v 01 zorp 0 000 1 + 02 00 | g\n",
       "d:1: frame count '1' is malformed, expected 2 decimal digits or '|'"},
      {"verb frame number of letters", Pos::kVerb,
       "00000000 35 v 01 zorp 0 000 01 + xy 00 | g\n",
       "d:1: frame number 'xy' is malformed, expected 2 decimal digits"},
      {"verb frame number of one digit", Pos::kVerb,
       "00000000 35 v 01 zorp 0 000 01 + 2 00 | g\n",
       "d:1: frame number '2' is malformed, expected 2 decimal digits"},
      {"gloss bar missing", Pos::kAdv, "00000000 02 r 01 fastly 0 000\n",
       "d:1: line ends early, expected '|' and the gloss"},
      {"empty line among synsets", Pos::kNoun,
       "00000000 03 n 01 thingum 0 000 | g\n\n",
       "d:2: line ends early, expected a synset offset"},
      {"offset of letters", Pos::kNoun, "0000000x 03 n 01 thingum 0 000 | g\n",
       "d:1: synset offset '0000000x' is malformed, expected 8 decimal digits"},
      {"lexicographer file of one digit", Pos::kNoun,
       "00000000 3 n 01 thingum 0 000 | g\n",
       "d:1: lexicographer file number '3' is malformed, expected 2 decimal "
       "digits"},
      {"lexicographer file of letters", Pos::kNoun,
       "00000000 0x n 01 thingum 0 000 | g\n",
       "d:1: lexicographer file number '0x' is malformed, expected 2 decimal "
       "digits"},
      {"line cut after the offset", Pos::kNoun, "00000000\n",
       "d:1: line ends early, expected a lexicographer file number"},
      {"line cut after the file number", Pos::kNoun, "00000000 03\n",
       "d:1: line ends early, expected a synset type"},
      {"line cut after the type", Pos::kNoun, "00000000 03 n\n",
       "d:1: line ends early, expected a word count"},
      {"line cut after the word count", Pos::kNoun, "00000000 03 n 02 a 0\n",
       "d:1: line ends early, expected a word"},
      {"line cut after a word", Pos::kNoun, "00000000 03 n 01 a\n",
       "d:1: line ends early, expected a lex_id after the word"},
      // Each file holds its own synset types: 'a' and 's' in data.adj only.
      {"synset type of two letters", Pos::kNoun,
       "00000000 03 nn 01 thingum 0 000 | g\n",
       "d:1: synset type 'nn' does not belong here, expected 'n'"},
      {"unknown synset type", Pos::kNoun,
       "00000000 03 x 01 thingum 0 000 | g\n",
       "d:1: synset type 'x' does not belong here, expected 'n'"},
      {"satellite among nouns", Pos::kNoun,
       "00000000 03 s 01 thingum 0 000 | g\n",
       "d:1: synset type 's' does not belong here, expected 'n'"},
      {"noun among adjectives", Pos::kAdj,
       "00000000 00 n 01 toasty 0 000 | g\n",
       "d:1: synset type 'n' does not belong here, expected 'a' or 's'"},
      {"adverb among verbs", Pos::kVerb, "00000000 35 r 01 zorp 0 000 | g\n",
       "d:1: synset type 'r' does not belong here, expected 'v'"},
      {"adjective among adverbs", Pos::kAdv,
       "00000000 02 a 01 fastly 0 000 | g\n",
       "d:1: synset type 'a' does not belong here, expected 'r'"},
      {"no words", Pos::kNoun, "00000000 03 n 00 000 | g\n",
       "d:1: word count '00' is malformed, expected 2 hexadecimal digits, at "
       "least 01"},
      {"word count of one digit", Pos::kNoun,
       "00000000 03 n 1 thingum 0 000 | g\n",
       "d:1: word count '1' is malformed, expected 2 hexadecimal digits"},
      {"lex_id of two digits", Pos::kNoun,
       "00000000 03 n 01 thingum 00 000 | g\n",
       "d:1: lex_id '00' is malformed, expected one hexadecimal digit"},
      {"lex_id not hexadecimal", Pos::kNoun,
       "00000000 03 n 01 thingum g 000 | g\n",
       "d:1: lex_id 'g' is malformed, expected one hexadecimal digit"},
      {"pointer count of two digits", Pos::kNoun,
       "00000000 03 n 01 thingum 0 00 | g\n",
       "d:1: pointer count '00' is malformed, expected 3 decimal digits"},
      {"pointer count of letters", Pos::kNoun,
       "00000000 03 n 01 thingum 0 0a1 | g\n",
       "d:1: pointer count '0a1' is malformed, expected 3 decimal digits"},
      {"a number where a pointer begins", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 00000000 n 0000 | g\n",
       "d:1: found '00000000' where a pointer begins, expected a pointer "
       "symbol"},
      {"line cut after a pointer symbol", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 @\n",
       "d:1: line ends early, expected the pointer's synset offset"},
      {"line cut after a pointer offset", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 @ 00000000\n",
       "d:1: line ends early, expected the pointer's part of speech"},
      {"line cut after a pointer part of speech", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 @ 00000000 n\n",
       "d:1: line ends early, expected the pointer's source/target field"},
      {"pointer offset of seven digits", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 @ 0000000 n 0000 | g\n",
       "d:1: pointer offset '0000000' is malformed, expected 8 decimal digits"},
      {"pointer offset of letters", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 @ 0000000x n 0000 | g\n",
       "d:1: pointer offset '0000000x' is malformed, expected 8 decimal "
       "digits"},
      {"pointer part of speech of two letters", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 @ 00000000 nn 0000 | g\n",
       "d:1: pointer part of speech 'nn' is unknown"},
      {"pointer source/target of three digits", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 @ 00000000 n 000 | g\n",
       "d:1: pointer source/target '000' is malformed, expected 4 hexadecimal "
       "digits"},
      {"pointer source/target not hexadecimal", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 @ 00000000 n 000g | g\n",
       "d:1: pointer source/target '000g' is malformed, expected 4 "
       "hexadecimal digits"},
      {"only a target word", Pos::kNoun,
       "00000000 03 n 01 thingum 0 001 + 00000000 v 0001 | g\n",
       "d:1: pointer source/target '0001' has only one word number"},
      {"verb frames in a noun file", Pos::kNoun,
       "00000000 03 n 01 thingum 0 000 01 + 02 00 | g\n",
       "d:1: found '01' after 0 pointers, expected '|' and the gloss (is the "
       "pointer count right?)"},
      {"verb frames cut after the plus", Pos::kVerb,
       "00000000 35 v 01 zorp 0 000 01 +\n",
       "d:1: line ends early, expected a frame number"},
      {"verb frames cut after the count", Pos::kVerb,
       "00000000 35 v 01 zorp 0 000 01\n",
       "d:1: line ends early, expected '+' before a frame"},
      {"verb frames cut before the word number", Pos::kVerb,
       "00000000 35 v 01 zorp 0 000 01 + 02\n",
       "d:1: line ends early, expected a frame's word number"},
      {"fewer frames than counted", Pos::kVerb,
       "00000000 35 v 01 zorp 0 000 02 + 02 00 | g x\n",
       "d:1: found '|' before a frame, expected '+'"},
      {"more frames than counted", Pos::kVerb,
       "00000000 35 v 01 zorp 0 000 01 + 02 00 + 08 01 | g\n",
       "d:1: found '+' after 0 pointers, expected '|' and the gloss"},
      {"verb frame word beyond the synset", Pos::kVerb,
       "00000000 35 v 01 zorp 0 000 01 + 02 02 | g\n",
       "d:1: frame word number '02' is malformed, expected 2 hexadecimal "
       "digits naming a word of the synset or 00"},
      {"verb frame word of one digit", Pos::kVerb,
       "00000000 35 v 01 zorp 0 000 01 + 02 0 | g\n",
       "d:1: frame word number '0' is malformed"},
      {"verb frame word not hexadecimal", Pos::kVerb,
       "00000000 35 v 01 zorp 0 000 01 + 02 0g | g\n",
       "d:1: frame word number '0g' is malformed"},
      {"the line after a good one", Pos::kAdv,
       "00000000 02 r 01 fastly 0 000 | g\n00000034 02 r 01 slowly 0 000\n",
       "d:2: line ends early, expected '|' and the gloss"},
  };
  for (const DamagedLine& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Synset> synsets;
    Status status = ParseDataFile(c.text, c.pos, "d", &synsets);
    EXPECT_FALSE(status.ok);
    EXPECT_THAT(status.message, HasSubstr(c.message));
  }
}

TEST(ParseIndexFile, ReadsOffsetsInSenseOrder) {
  const std::string text =
      "  1 licence  \n"
      "glim n 2 2 @ ~ 2 1 00000899 00000472  \n";
  std::vector<IndexLine> lines;
  Status status = ParseIndexFile(text, Pos::kNoun, "index.noun", &lines);
  ASSERT_TRUE(status.ok) << status.message;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].lemma, "glim");
  EXPECT_EQ(lines[0].offsets, (std::vector<std::uint32_t>{899, 472}));
  EXPECT_EQ(lines[0].line, 2u);
  // Of the two counts after the pointer symbols, the second: how many
  // senses are tagged.
  EXPECT_EQ(lines[0].tagged_senses, 1u);
  // Counts of six digits are counts; the pointer symbols are skipped
  // whatever they are.
  lines.clear();
  status = ParseIndexFile("glim n 000001 000002 x y 000003 000004 00000899\n",
                          Pos::kNoun, "index.noun", &lines);
  ASSERT_TRUE(status.ok) << status.message;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].tagged_senses, 4u);
  EXPECT_EQ(lines[0].offsets, (std::vector<std::uint32_t>{899}));
}

TEST(ParseIndexFile, NamesFileLineAndExpectationForDamage) {
  const DamagedLine cases[] = {
      {"fewer offsets than the synset count", Pos::kNoun,
       "glim n 2 0 2 0 00000899\n",
       "i:1: line ends after 1 of 2 synset offsets, expected as many offsets "
       "as the synset count"},
      {"more offsets than the synset count", Pos::kNoun,
       "glim n 1 0 1 0 00000899 00000472\n",
       "i:1: extra field '00000472' after 1 synset offsets"},
      {"part of speech of another file", Pos::kNoun,
       "glim v 1 0 1 0 00000899\n",
       "i:1: part of speech 'v' does not belong here, expected 'n'"},
      {"pointer count too high", Pos::kNoun, "glim n 1 2 @ 1 0 00000899\n",
       "i:1: found '00000899' (is the pointer count right?), expected a "
       "tagged sense count"},
      {"malformed offset", Pos::kAdj, "hot a 1 0 1 0 899\n",
       "i:1: synset offset '899' is malformed, expected 8 decimal digits"},
      {"offset of letters", Pos::kAdj, "hot a 1 0 1 0 0000089x\n",
       "i:1: synset offset '0000089x' is malformed, expected 8 decimal "
       "digits"},
      {"empty line", Pos::kNoun, "glim n 1 0 1 0 00000899\n\n",
       "i:2: empty line, expected a lemma line"},
      {"lemma alone", Pos::kNoun, "glim\n",
       "i:1: line ends early, expected a part of speech"},
      {"part of speech of two letters", Pos::kNoun,
       "glim nn 1 0 1 0 00000899\n",
       "i:1: part of speech 'nn' does not belong here, expected 'n'"},
      {"unknown part of speech", Pos::kVerb, "glim x 1 0 1 0 00000899\n",
       "i:1: part of speech 'x' does not belong here, expected 'v'"},
      {"satellite in the adverbs", Pos::kAdv, "glim s 1 0 1 0 00000899\n",
       "i:1: part of speech 's' does not belong here, expected 'r'"},
      {"line cut after the part of speech", Pos::kNoun, "glim n\n",
       "i:1: line ends early, expected a synset count"},
      {"line cut after the synset count", Pos::kNoun, "glim n 1\n",
       "i:1: line ends early, expected a pointer count"},
      {"synset count of letters", Pos::kNoun, "glim n x 0 1 0 00000899\n",
       "i:1: found 'x', expected a synset count"},
      {"synset count of seven digits", Pos::kNoun,
       "glim n 0000001 0 1 0 00000899\n",
       "i:1: found '0000001', expected a synset count"},
      {"pointer count of letters", Pos::kNoun, "glim n 1 x 1 0 00000899\n",
       "i:1: found 'x', expected a pointer count"},
      {"pointer count of seven digits", Pos::kNoun,
       "glim n 1 0000000 1 0 00000899\n",
       "i:1: found '0000000', expected a pointer count"},
      {"no synsets", Pos::kNoun, "glim n 0 0 0 0\n",
       "i:1: synset count 0, expected at least 1 synset"},
      {"line cut among the pointer symbols", Pos::kNoun, "glim n 1 2 @\n",
       "i:1: line ends early, expected a pointer symbol"},
      {"line cut before the sense count", Pos::kNoun, "glim n 1 1 @\n",
       "i:1: line ends early, expected a sense count"},
      {"line cut before the tagged sense count", Pos::kNoun,
       "glim n 1 1 @ 1\n",
       "i:1: line ends early, expected a tagged sense count"},
      {"sense count of letters", Pos::kNoun, "glim n 1 0 x 0 00000899\n",
       "i:1: found 'x' (is the pointer count right?), expected a sense count"},
      {"tagged sense count of seven digits", Pos::kNoun,
       "glim n 1 0 1 0000000 00000899\n",
       "i:1: found '0000000' (is the pointer count right?), expected a tagged "
       "sense count"},
      {"no offsets at all", Pos::kNoun, "glim n 1 0 1 0\n",
       "i:1: line ends after 0 of 1 synset offsets"},
  };
  for (const DamagedLine& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<IndexLine> lines;
    Status status = ParseIndexFile(c.text, c.pos, "i", &lines);
    EXPECT_FALSE(status.ok);
    EXPECT_THAT(status.message, HasSubstr(c.message));
  }
}

// gtest builds a new fixture object for each test, so db_ is read afresh and one test's changes do
// not reach another.
class FixtureDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    Status status = ReadDatabase(TAVRIN_WORDNET_FIXTURE, &db_);
    // A fatal failure in SetUp keeps the test body from running, so the bodies can index into db_
    // without checking the read again.
    ASSERT_TRUE(status.ok) << status.message;
  }
  // Takes the database as an argument so that it works on db_ and on a damaged copy alike; the
  // reference returned points into that database, and writing through it changes it. Only the
  // first word of a synset is compared. A miss is recorded as a failure and the first synset is
  // returned to have something to refer to, which needs a non-empty list.
  static Synset& Find(Database& db, Pos pos, const std::string& first_word) {
    for (Synset& s : db.synsets[static_cast<int>(pos)]) {
      if (s.words.front() == first_word) return s;
    }
    ADD_FAILURE() << "no synset " << first_word;
    return db.synsets[static_cast<int>(pos)].front();
  }
  Database db_;
};

TEST_F(FixtureDatabase, ReadsAllFilesAndTheLicence) {
  // The indexes 0 to 3 stand for noun, verb, adjective and adverb. The counts add up to 21
  // synsets, the number the mapping test expects as concepts when all leaves get one, so a synset
  // added to the fixture changes both tests.
  EXPECT_EQ(db_.synsets[0].size(), 13u);
  EXPECT_EQ(db_.synsets[1].size(), 3u);
  EXPECT_EQ(db_.synsets[2].size(), 4u);
  EXPECT_EQ(db_.synsets[3].size(), 1u);
  EXPECT_EQ(db_.index[0].size(), 16u);
  ASSERT_FALSE(db_.licence.empty());
  EXPECT_EQ(db_.licence[0],
            "Fixture database for the importer's tests; every word is "
            "invented.");
}

// Each block damages one thing in its own copy of db_, so the message can come only from that
// change.
TEST_F(FixtureDatabase, CrossCheckNamesTheLineThatDisagrees) {
  {
    SCOPED_TRACE("pointer to a synset that is not there");
    Database db = db_;
    // This is the first noun synset, with the gloss "whatever there is", and not the one that Find
    // returns for "goo".
    Synset& goo = db.synsets[0][0];
    goo.pointers[0].target_offset = 12345;
    Status status = CrossCheck(db);
    EXPECT_THAT(status.message,
                HasSubstr("data.noun:3: pointer '~' names synset 00012345, "
                          "which "));
    // Checked apart from the first half because the words between "which " and this part are left
    // open.
    EXPECT_THAT(status.message, HasSubstr("expected the offset of a synset"));
  }
  {
    SCOPED_TRACE("pointer to a word the target does not have");
    Database db = db_;
    // Word numbers start at 1, so 3 is the smallest number beyond a synset of two words.
    Find(db, Pos::kNoun, "flurb").pointers[1].target_word = 3;
    Status status = CrossCheck(db);
    EXPECT_THAT(status.message,
                HasSubstr("data.noun:7: pointer '!' names word 3 of a synset "
                          "with 2 words"));
  }
  {
    SCOPED_TRACE("index offset of a synset without the lemma");
    Database db = db_;
    // The new offset belongs to a synset that exists, so only the lemma check can object to it.
    // The synset that contraption pointed to before is now missing from the index as well, yet the
    // message expected is the one about the index line.
    db.index[0][0].offsets[0] = db.synsets[0][0].offset;  // contraption
    Status status = CrossCheck(db);
    EXPECT_THAT(status.message,
                HasSubstr("index.noun:3: synset 00000080 does not hold "
                          "'contraption', expected a synset whose words "
                          "include the lemma"));
  }
  {
    SCOPED_TRACE("word that the index does not list");
    Database db = db_;
    // The opposite direction: the synset gains a word while the index stays as it was.
    db.synsets[3][0].words.push_back("fastly");
    Status status = CrossCheck(db);
    EXPECT_THAT(status.message,
                HasSubstr("data.adv:3: word 'fastly' has no sense for this "
                          "synset in "));
  }
  // Shows that the fixture agrees with itself, so the failures above came from the edits, and that
  // no block touched db_ itself.
  EXPECT_TRUE(CrossCheck(db_).ok);
}

TEST_F(FixtureDatabase, KeepsEachGlossWholeWithoutTrailingSpaces) {
  EXPECT_EQ(db_.synsets[0][0].gloss, "whatever there is");
  EXPECT_EQ(Find(db_, Pos::kNoun, "goo").gloss,
            "sticky stuff that gadgets are made of");
  EXPECT_EQ(Find(db_, Pos::kVerb, "zorp").gloss, "fiddle with a whirr");
  // The fixture has no exception lists; they are optional.
  for (const auto& forms : db_.exceptions) EXPECT_TRUE(forms.empty());
}

TEST(ParseExceptionFile, OneFormPerBaseForm) {
  std::vector<ExceptionForm> forms;
  // A line with two base forms gives two entries with the same inflected form, in the order of the
  // line. The last line ends in "\r\n"; a carriage return left in place would make its base
  // "go\r".
  const Status status = ParseExceptionFile(
      "geese goose\naxes axe axis\nwent go\r\n", "noun.exc", &forms);
  ASSERT_TRUE(status.ok) << status.message;
  std::vector<std::string> pairs;
  for (const ExceptionForm& f : forms)
    pairs.push_back(f.inflected + ">" + f.base);
  EXPECT_EQ(pairs, (std::vector<std::string>{"geese>goose", "axes>axe",
                                             "axes>axis", "went>go"}));
}

TEST(ParseExceptionFile, NamesFileLineAndExpectationForDamage) {
  // The row "mice \n" makes sure that a trailing space does not count as an empty base form. An
  // empty line is an error even between two good lines.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"geese goose\nmice\n",
       "noun.exc:2: 'mice' has no base form, expected an inflected form "
       "followed by its base forms"},
      {"mice \n", "noun.exc:1: 'mice' has no base form"},
      {"geese goose\n\nmice mouse\n",
       "noun.exc:2: empty line, expected an inflected form and its base "
       "forms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<ExceptionForm> forms;
    const Status status = ParseExceptionFile(c.text, "noun.exc", &forms);
    EXPECT_FALSE(status.ok);
    EXPECT_THAT(status.message, HasSubstr(c.message));
  }
}

TEST(ParseSenseCountFile, ReadsKeysAsLemmaPartOfSpeechAndSense) {
  std::vector<SenseCount> counts;
  const Status status = ParseSenseCountFile(
      "dog%1:05:00:: 1 42\nDog%2:38:00:: 1 2\nglad%5:00:00:happy:00 3 0\r\n"
      "fast%4:02:00:: 000002 999999999\nhot%3:00:01:: 999999 7\n",
      "cntlist.rev", &counts);
  ASSERT_TRUE(status.ok) << status.message;
  std::vector<std::string> read;
  for (const SenseCount& c : counts) {
    read.push_back(c.lemma + "/" + std::string(PosFileSuffix(c.pos)) + "/" +
                   std::to_string(c.sense) + "=" + std::to_string(c.count));
  }
  // Satellites (5) are adjectives; lemmas are lower-cased as the index is.
  EXPECT_EQ(read, (std::vector<std::string>{"dog/noun/1=42", "dog/verb/1=2",
                                            "glad/adj/3=0",
                                            "fast/adv/2=999999999",
                                            "hot/adj/999999=7"}));
}

TEST(ParseSenseCountFile, ReadsTheSenseIndexKeepingCountedSenses) {
  std::vector<SenseCount> counts;
  const Status status = ParseSenseCountFile(
      "dog%1:05:00:: 02084071 1 42\ndog%1:18:01:: 10114209 3 0\n",
      "index.sense", &counts, SenseCountLayout::kIndexSense);
  ASSERT_TRUE(status.ok) << status.message;
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0].lemma + "/" + std::to_string(counts[0].sense) + "=" +
                std::to_string(counts[0].count),
            "dog/1=42");
  EXPECT_THAT(ParseSenseCountFile("dog%1:05:00:: 1 42\n", "index.sense",
                                  &counts, SenseCountLayout::kIndexSense)
                  .message,
              HasSubstr("index.sense:1: line 'dog%1:05:00:: 1 42', expected a "
                        "sense key, a synset offset, a sense number and a tag "
                        "count"));
}

TEST(ParseSenseCountFile, NamesFileLineAndExpectationForDamage) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"dog%1:05:00:: 1 42\ndog%1:05:01:: 2\n",
       "cntlist.rev:2: line 'dog%1:05:01:: 2', expected a sense key, a sense "
       "number and a tag count"},
      {"dog 1 4\n", "cntlist.rev:1: sense key 'dog', expected lemma%ss_type"},
      {"dog%7:05:00:: 1 4\n", "cntlist.rev:1: sense key 'dog%7:05:00::'"},
      {"dog%1:05:00:: 0 4\n", "cntlist.rev:1: sense number '0' and count '4'"},
      {"dog%1:05:00:: 1 x\n", "cntlist.rev:1: sense number '1' and count 'x'"},
      {"dog%1:05:00:: 1 4 5\n", "cntlist.rev:1: line"},
      {"dog%1:05:00:: 1\n", "cntlist.rev:1: line 'dog%1:05:00:: 1'"},
      {"dog%1:05:00::\n", "cntlist.rev:1: line 'dog%1:05:00::'"},
      {"%1:05:00:: 1 4\n", "cntlist.rev:1: sense key '%1:05:00::'"},
      {"dog% 1 4\n", "cntlist.rev:1: sense key 'dog%'"},
      {"dog%0:05:00:: 1 4\n", "cntlist.rev:1: sense key 'dog%0:05:00::'"},
      {"dog%6:05:00:: 1 4\n", "cntlist.rev:1: sense key 'dog%6:05:00::'"},
      {"dog%1:05:00:: x 4\n", "cntlist.rev:1: sense number 'x' and count '4', "
       "expected a sense number from 1 and a count of at most 9 digits"},
      {"dog%1:05:00:: 1000000 4\n",
       "cntlist.rev:1: sense number '1000000' and count '4'"},
      {"dog%1:05:00:: 1 1000000000\n",
       "cntlist.rev:1: sense number '1' and count '1000000000'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<SenseCount> counts;
    const Status status = ParseSenseCountFile(c.text, "cntlist.rev", &counts);
    EXPECT_FALSE(status.ok);
    EXPECT_THAT(status.message, HasSubstr(c.message));
  }
}

// A copy of the fixture with exception lists beside its files.
class ExceptionLists : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.path();
    // Without a recursive option, copy takes the files directly inside the fixture directory but
    // not the contents of subdirectories. It throws on failure, which gtest reports as a failed
    // test.
    std::filesystem::copy(TAVRIN_WORDNET_FIXTURE, dir_);
  }
  tavrin::testing::ScratchDir scratch_;
  void Write(const char* name, const std::string& text) {
    // Binary mode writes the line ends exactly as given. The temporary stream closes at the end of
    // the statement, so the text is on disk before ReadDatabase runs.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::filesystem::path dir_;
};

TEST_F(ExceptionLists, AreReadForTheirPartOfSpeech) {
  Write("noun.exc", "gadgetry gadget\n");
  Write("verb.exc", "zorped zorp\nfiddlt fiddle\n");
  Database db;
  const Status status = ReadDatabase(dir_.string(), &db);
  ASSERT_TRUE(status.ok) << status.message;
  ASSERT_EQ(db.exceptions[0].size(), 1u);
  EXPECT_EQ(db.exceptions[0][0].inflected, "gadgetry");
  EXPECT_EQ(db.exceptions[1].size(), 2u);
  // No adj.exc or adv.exc was written, so these lists stay empty and the read still succeeds.
  EXPECT_TRUE(db.exceptions[2].empty());
  EXPECT_TRUE(db.exceptions[3].empty());
}

TEST_F(ExceptionLists, DamageIsNamedWithTheFileAndLine) {
  Write("adj.exc", "toastier toasty\nchillier\n");
  Database db;
  const Status status = ReadDatabase(dir_.string(), &db);
  EXPECT_FALSE(status.ok);
  // The reader joins the directory and the file name with '/'.
  EXPECT_EQ(status.message, dir_.string() + "/adj.exc" +
                                ":2: 'chillier' has no base form, expected an "
                                "inflected form followed by its base forms");
}

TEST_F(ExceptionLists, OneThatIsThereButCannotBeReadIsAnError) {
  // Absent is fine; present and not a readable file is not silently
  // skipped.
  std::filesystem::create_directory(dir_ / "verb.exc");
  // A directory in the file's place cannot be read whatever the user's rights, while a file with
  // its permissions removed would still open for root.
  Database db;
  const Status status = ReadDatabase(dir_.string(), &db);
  EXPECT_FALSE(status.ok);
  // Only the path is compared, since the reason after it is left open.
  EXPECT_THAT(status.message, StartsWith(dir_.string() + "/verb.exc: "));
}

TEST(ReadDatabase, MissingDirectoryNamesTheFirstFile) {
  Database db;
  Status status = ReadDatabase("/nonexistent/wordnet", &db);
  EXPECT_FALSE(status.ok);
  // All files are missing here, and the noun data file is the one reported. Unlike the exception
  // lists, it is required. The middle of the message is the system's own text for a missing file,
  // so this comparison depends on the platform's wording.
  EXPECT_EQ(status.message,
            "/nonexistent/wordnet/data.noun: cannot open: No such file or "
            "directory, expected a readable WordNet database file");
}

}  // namespace
}  // namespace tavrin::tools::wordnet
