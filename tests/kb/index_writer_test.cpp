// The synset index file, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kb_test_support.h"
#include "scratch_dir.h"

namespace tavrin::kb {
namespace {

// Checks the synset index by decoding it into 32-bit values and comparing them with hand-written
// tables. The file holds three tables in a row, for synonym groups, antonyms and converses, each
// with one value per entry in entry order. The tests write under relative names, so they first
// move into a scratch directory. The second test covers a knowledge base without entries and paths
// that cannot be written.
std::vector<std::int32_t> ReadValues(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  std::vector<std::int32_t> values;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    // Building the value from single bytes gives the same result on any host byte order. The top
    // byte is shifted as unsigned, because 0xFF shifted by 24 does not fit a signed int.
    values.push_back(static_cast<std::int32_t>(
        bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
        static_cast<std::uint32_t>(bytes[i + 3]) << 24));
  }
  // The loop ignores an incomplete group at the end, so leftover bytes are reported here.
  EXPECT_EQ(bytes.size() % 4, 0u);
  return values;
}

TEST(IndexWriterTest, WritesThreeLittleEndianTables) {
  const ::tavrin::testing::ScratchDir scratch;
  // Declared after scratch and so destroyed before it, while the directory object still exists.
  const ::tavrin::testing::CurrentDirectory in_scratch(scratch.path());
  std::vector<std::string> warnings;
  // An ASSERT inside the helper only leaves the helper; this wrapper makes its failure end the
  // test too.
  ASSERT_NO_FATAL_FAILURE(testing::LoadSmallKbAndWriteIndexHere(&warnings));

  // Entries: doctor 医生 physician patient well unwell hot cold seller buyer
  // vendor sell buy.
  const std::vector<std::int32_t> expected = {
      1, 1, 0, 0, 0, 0,  0, 0,  2, 0,  2, 0, 0,   // synonym groups
      0, 0, 0, 0, 2, -2, 1, -1, 0, 0,  0, 0, 0,   // antonyms
      0, 0, 0, 0, 0, 0,  0, 0,  1, -1, 0, 2, -2,  // converses
  };
  // There are 39 values, three tables of 13. Members of a synonym group share a positive number,
  // the two sides of a pair have opposite signs, such as 2 for well and -2 for unwell, and 0 means
  // no relation.
  EXPECT_EQ(ReadValues("Tavrin_Synset.idx"), expected);
  // -1 is written as FF FF FF FF, 2 as 02 00 00 00.
  std::ifstream in("Tavrin_Synset.idx", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)),
                    std::istreambuf_iterator<char>());
  // Value 20 is entry 7 of the second table, cold with -1, followed by the 0 of seller. The
  // explicit length 8 keeps the zero bytes in the expected string.
  EXPECT_EQ(bytes.substr(4 * 20, 8),
            std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x00", 8));

  // unwell, seller and buyer have more than the root.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], TAVRIN_KB_TEST_DATA
            "/small.kb:38: warning: antonym pair member "
            "'unwell' has a definition of 2 nodes; the relation is answered "
            "only for definitions of the root alone");
  EXPECT_NE(warnings[1].find("converse pair member 'seller'"),
            std::string::npos);
  EXPECT_NE(warnings[2].find("converse pair member 'buyer'"),
            std::string::npos);
}

TEST(IndexWriterTest, EmptyKnowledgeBaseAndUnwritablePath) {
  // A concept alone gives no entries, so all three tables are empty.
  testing::MustLoad("concept a\n");
  std::vector<std::string> warnings;
  {
    const ::tavrin::testing::ScratchDir scratch;
    const ::tavrin::testing::CurrentDirectory in_scratch(scratch.path());
    ASSERT_TRUE(WriteSynsetIndex("empty.idx", &warnings).ok);
    std::ifstream in("empty.idx", std::ios::binary);
    // Shows that the file was created; the peek below shows that it holds no bytes.
    EXPECT_TRUE(in.good());
    EXPECT_EQ(in.peek(), std::ifstream::traits_type::eof());
  }
  // Both failing calls pass no warnings list, so the returned Status alone carries the error.
  const Status empty = WriteSynsetIndex("", nullptr);
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.message,
            "empty path for the synset index, expected a file name");
  const Status status = WriteSynsetIndex("/nonexistent/x.idx", nullptr);
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message,
            "/nonexistent/x.idx: cannot create a file in '/nonexistent': No "
            "such file or directory");
}

}  // namespace
}  // namespace tavrin::kb
