// The similarity library on top of the real knowledge-base library: an index
// written by WriteSynsetIndex answers Judge_Relation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "kb_test_support.h"
#include "scratch_dir.h"

namespace tavrin::kb {
namespace {

using testing::Entry;

TEST(EndToEndTest, JudgeRelationAnswersWhatTheFileDeclares) {
  const ::tavrin::testing::ScratchDir scratch;
  const ::tavrin::testing::CurrentDirectory in_scratch(scratch.path());
  std::vector<std::string> warnings;
  ASSERT_NO_FATAL_FAILURE(testing::LoadSmallKbAndWriteIndexHere(&warnings));

  CTAVRIN_WS_API api;
  ASSERT_TRUE(api.Initial_SynsetIdx());
  struct Case {
    const char* a;
    const char* b;
    unsigned short code;
    bool expected;
  };
  const Case cases[] = {
      {"doctor", "医生", REL_SYNSET, true},
      {"医生", "doctor", REL_SYNSET, true},
      {"seller", "vendor", REL_SYNSET, true},
      {"doctor", "doctor", REL_SYNSET, true},
      {"doctor", "physician", REL_SYNSET, false},
      {"patient", "patient", REL_SYNSET, false},  // in no group
      {"doctor", "vendor", REL_SYNSET, false},
      {"hot", "cold", REL_PAIR_A, true},
      {"cold", "hot", REL_PAIR_A, true},
      {"hot", "cold", REL_PAIR_B, false},
      {"hot", "hot", REL_PAIR_A, false},
      // A pair member with more than the root cannot answer.
      {"well", "unwell", REL_PAIR_A, false},
      {"sell", "buy", REL_PAIR_B, true},
      {"sell", "buy", REL_PAIR_A, false},
      {"seller", "buyer", REL_PAIR_B, false},
      {"doctor", "医生", 0xFF0D, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(api.Judge_Relation(Entry(c.a), Entry(c.b), c.code), c.expected);
  }
}

}  // namespace
}  // namespace tavrin::kb
