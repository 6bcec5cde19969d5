// Generated knowledge bases load with the knowledge-base library and hold
// what the options asked for.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Tavrin_Api.h"
#include "Tavrin_WS_Api.h"
#include "gtest/gtest.h"
#include "kb_generator.h"
#include "tavrin_kb.h"

#include "scratch_dir.h"

namespace tavrin::tools {
namespace {

kb::Status LoadGenerated(const KbGeneratorOptions& options) {
  std::ostringstream text;
  EXPECT_TRUE(GenerateKb(options, text));
  return kb::LoadText(text.str(), "generated.kb");
}

int PathLength(const char* concept_name) {
  char name[32];
  std::snprintf(name, sizeof name, "%s", concept_name);
  const unsigned short code = TaxApi.Get_Sememe_Code(name);
  EXPECT_NE(code, kb::kUnknownCode) << concept_name;
  unsigned short path[HYPERNYM_PATH_MAX];
  TaxApi.Get_HypernymPath(code, path);
  int length = 0;
  while (length < HYPERNYM_PATH_MAX && path[length] != PATH_END) ++length;
  return length;
}

TEST(KbGenerateLoadTest, DefaultMixLoadsWithTheRequestedCounts) {
  KbGeneratorOptions options;
  options.entries = 5000;
  options.concepts = 800;
  options.extra_roles = 7;
  const kb::Status status = LoadGenerated(options);
  ASSERT_TRUE(status.ok) << status.message;
  const kb::Counts counts = kb::GetCounts();
  EXPECT_EQ(counts.entries, 5000u);
  EXPECT_EQ(counts.concepts, 801u);  // with the negation concept
  EXPECT_EQ(counts.roles, 13u + 7u);
  EXPECT_GT(counts.frames, 4u);
  EXPECT_GT(counts.synonym_groups, 0u);
  EXPECT_GT(counts.antonym_pairs, 0u);
  EXPECT_GT(counts.converse_pairs, 0u);
  EXPECT_LT(counts.words, counts.entries);  // some words have several senses
  // Pair members are defined by the root alone, so the index builder has
  // nothing to warn about.
  std::vector<std::string> warnings;
  const tavrin::testing::ScratchDir dir;
  const std::string index = (dir.path() / "generated.idx").string();
  ASSERT_TRUE(kb::WriteSynsetIndex(index, &warnings).ok);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// The counts line the generator puts first declares every section, so the
// output cut at any line start is refused as cut short.
TEST(KbGenerateLoadTest, OutputCutAtAnyLineStartIsReportedAsCut) {
  KbGeneratorOptions options;
  options.entries = 300;
  options.concepts = 60;
  options.extra_roles = 2;
  options.synonym_share = options.pair_share = 0.1;
  std::ostringstream out;
  ASSERT_TRUE(GenerateKb(options, out));
  const std::string text = out.str();
  ASSERT_EQ(text.rfind("counts roles 15 concepts 61 frames ", 0), 0u) << text;
  ASSERT_TRUE(kb::LoadText(text, "generated.kb").ok);
  const kb::Counts counts = kb::GetCounts();
  EXPECT_NE(text.find(" synonyms " + std::to_string(counts.synonym_groups) +
                      " antonyms " + std::to_string(counts.antonym_pairs) +
                      " converses " + std::to_string(counts.converse_pairs) +
                      "\n"),
            std::string::npos);
  int cuts = 0;
  for (std::size_t cut = text.find('\n') + 1; cut < text.size(); ++cut) {
    if (text[cut - 1] != '\n') continue;
    ++cuts;
    const kb::Status status = kb::LoadText(text.substr(0, cut), "cut.kb");
    ASSERT_FALSE(status.ok) << "cut after byte " << cut;
    ASSERT_NE(status.message.find("probably cut short"), std::string::npos)
        << status.message;
  }
  EXPECT_GT(cuts, 300);
  // Inside the last lines, where a cut may leave a statement that still
  // reads as whole: the end line is missing then.
  ASSERT_EQ(text.substr(text.size() - 5), "\nend\n");
  const std::size_t last_lines = text.rfind('\n', text.size() - 6 - 40);
  for (std::size_t cut = last_lines; cut + 1 < text.size(); ++cut) {
    ASSERT_FALSE(kb::LoadText(text.substr(0, cut), "cut.kb").ok)
        << "cut after byte " << cut;
  }
}

TEST(KbGenerateLoadTest, ChainsReachTheDepthUnderEveryRoot) {
  KbGeneratorOptions options;
  options.entries = 10;
  options.concepts = 200;
  options.roots = 3;
  options.depth = 31;
  const kb::Status status = LoadGenerated(options);
  ASSERT_TRUE(status.ok) << status.message;
  // Concepts 0-2 are the roots; each chain of 30 follows in turn.
  EXPECT_EQ(PathLength("c0"), 1);
  EXPECT_EQ(PathLength("c32"), 31);  // end of root 0's chain
  EXPECT_EQ(PathLength("c62"), 31);  // root 1's
  EXPECT_EQ(PathLength("c92"), 31);  // root 2's
}

TEST(KbGenerateLoadTest, LargestDefinitionsLoadWithAllTheirNodes) {
  KbGeneratorOptions options;
  options.entries = 200;
  options.node_distribution = NodeCountDistribution::kFixed;
  options.min_nodes = options.max_nodes = 64;
  options.negation_share = 0;
  options.pair_share = 0;
  const kb::Status status = LoadGenerated(options);
  ASSERT_TRUE(status.ok) << status.message;
  for (TAVRIN_ULONG e = 0; e < DisApi.GetUnitNum(); ++e) {
    ASSERT_EQ(DicApi.Get_DEF(e)->NodeNum, 64) << "entry " << e;
  }
}

// A negated twin is its source and one node more, so only definitions under
// the limit get one: a file of largest definitions still loads.
TEST(KbGenerateLoadTest, NegatedTwinsStayWithinTheNodeLimit) {
  KbGeneratorOptions options;
  options.entries = 300;
  options.node_distribution = NodeCountDistribution::kUniform;
  options.min_nodes = 63;
  options.max_nodes = 64;
  options.negation_share = 1;
  options.pair_share = 0;
  options.synonym_share = 0;
  const kb::Status status = LoadGenerated(options);
  ASSERT_TRUE(status.ok) << status.message;
  int twins = 0;
  for (TAVRIN_ULONG e = 0; e < DisApi.GetUnitNum(); ++e) {
    const int nodes = DicApi.Get_DEF(e)->NodeNum;
    ASSERT_GE(nodes, 63) << "entry " << e;
    ASSERT_LE(nodes, 64) << "entry " << e;
    if (e > 0 && nodes == 64 && DicApi.Get_DEF(e - 1)->NodeNum == 63) ++twins;
  }
  EXPECT_GT(twins, 50);
}

}  // namespace
}  // namespace tavrin::tools
