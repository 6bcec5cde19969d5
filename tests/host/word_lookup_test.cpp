// Words to senses and back on a small knowledge base, and the messages of
// files that cannot be read.
#include "word_lookup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace tavrin::host {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two numberings meet here. Entry numbers count the entry lines of the file from 0, while sense
// numbers count from 1 within each word. The river line between the two bank lines keeps them
// apart: the second bank is entry 2 but is named bank@2.
TEST(WordLookupTest, SensesInFileOrderAndTheirNames) {
  tavrin::testing::ScratchDir dir;
  const std::string kb = dir.Write("t.kb",
                                   "concept thing\n"
                                   "concept shore : thing\n"
                                   "concept bank : thing\n"
                                   "entry bank n = shore\n"
                                   "entry river n = shore\n"
                                   "entry bank n = bank\n");
  const Status loaded = LoadKnowledgeBase(kb);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  EXPECT_EQ(EntryCount(), 3u);
  EXPECT_THAT(SensesOf("bank"), ElementsAre(0u, 2u));
  // An unknown word gives an empty list here, not an error.
  EXPECT_THAT(SensesOf("zebra"), IsEmpty());
  EXPECT_EQ(SenseName(0), "bank@1");
  EXPECT_EQ(SenseName(1), "river@1");
  EXPECT_EQ(SenseName(2), "bank@2");
}

TEST(WordLookupTest, FilesThatCannotBeReadAreNamed) {
  std::ifstream file;
  Status status = OpenForReading("/nonexistent/pairs.tsv", &file);
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message,
            "cannot open '/nonexistent/pairs.tsv': No such file or directory");
  tavrin::testing::ScratchDir dir;
  // A directory needs a case of its own because on Linux a file stream can open one and fail only
  // at the first read. The message therefore says "cannot read" where a missing path says "cannot
  // open".
  status = OpenForReading(dir.path().string(), &file);
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message,
            "cannot read '" + dir.path().string() + "': it is a directory");
  // A knowledge base that cannot be opened says which file was meant.
  status = LoadKnowledgeBase("/nonexistent/t.kb");
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message,
            "cannot open '/nonexistent/t.kb': No such file or directory");
}

}  // namespace
}  // namespace tavrin::host
