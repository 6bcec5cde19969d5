// A knowledge base with a counts line is told from the same file cut short,
// wherever the cut falls.
#include <gtest/gtest.h>

#include <string>

#include "kb_test_support.h"

namespace tavrin::kb {
namespace {

using testing::MustLoad;

// Every section once, the counts line first and the pairs last as the
// writers put them; no word is the prefix of another, so a cut inside the
// last line leaves an unknown word behind.
constexpr char kComplete[] =
    "counts roles 2 concepts 4 frames 1 entries 5 synonyms 1 antonyms 1 "
    "converses 1\n"
    "# a small knowledge base\n"
    "role agent patient\n"
    "concept thing\n"
    "concept human : thing\n"
    "concept event\n"
    "concept state\n"
    "frame human = human (agent: event)\n"
    "entry doctor n = human (agent: event (patient: human))\n"
    "entry medic n = human (agent: event (patient: human))\n"
    "entry hot adj = state\n"
    "entry cold adj = state\n"
    "entry sell v = event\n"
    "synonyms doctor medic\n"
    "antonyms hot cold\n"
    "converses sell cold\n"
    "end\n";

TEST(TruncationTest, CompleteFileWithCountsLoads) {
  MustLoad(kComplete);
  const Counts counts = GetCounts();
  EXPECT_EQ(counts.roles, 2u);
  EXPECT_EQ(counts.concepts, 4u);
  EXPECT_EQ(counts.frames, 1u);
  EXPECT_EQ(counts.entries, 5u);
  EXPECT_EQ(counts.synonym_groups, 1u);
  EXPECT_EQ(counts.antonym_pairs, 1u);
  EXPECT_EQ(counts.converse_pairs, 1u);
  // The last line end is no part of any statement.
  const std::string text = kComplete;
  MustLoad(text.substr(0, text.size() - 1));
}

TEST(TruncationTest, CutAtAnyLineStartIsReportedAsCut) {
  const std::string text = kComplete;
  const std::size_t counts_end = text.find('\n', text.find("counts")) + 1;
  for (std::size_t cut = counts_end; cut < text.size(); ++cut) {
    if (text[cut - 1] != '\n') continue;
    SCOPED_TRACE("cut after byte " + std::to_string(cut));
    Unload();
    const Status status = LoadText(text.substr(0, cut), "t.kb");
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find("the file is probably cut short"),
              std::string::npos)
        << status.message;
    EXPECT_FALSE(IsLoaded());
  }
}

// Only an empty file is left unchecked: with the counts line first and the
// end line last, every other cut breaks one of them, leaves the counts line
// declaring what is missing or leaves the end line out.
TEST(TruncationTest, CutInsideAnyLineLoadsNothing) {
  const std::string text = kComplete;
  for (std::size_t cut = 1; cut + 1 < text.size(); ++cut) {
    if (text[cut - 1] == '\n') continue;
    SCOPED_TRACE("cut after byte " + std::to_string(cut) + ": ..." +
                 text.substr(cut > 20 ? cut - 20 : 0, cut > 20 ? 20 : cut));
    Unload();
    EXPECT_FALSE(LoadText(text.substr(0, cut), "t.kb").ok);
    EXPECT_FALSE(IsLoaded());
  }
}

// The cuts the counts line cannot see: inside the last statement, where
// what is left still reads as a statement (a pair naming a shorter word, a
// group without its last member), and just before the end line.
TEST(TruncationTest, CutInsideTheLastStatementIsRefused) {
  const std::string head =
      "counts concepts 1 entries 5 synonyms 1 antonyms 1\n"
      "concept a\n"
      "entry ada n = a\nentry adaxially n = a\nentry abaxially n = a\n"
      "entry w n = a\nentry v n = a\n";
  struct Case {
    std::string before_last;
    std::string last;
    std::string reads_whole;  // a cut of `last` that is a statement too
  };
  const Case cases[] = {
      {"synonyms w v\n", "antonyms abaxially adaxially\n",
       "antonyms abaxially ada"},
      {"antonyms ada abaxially\n", "synonyms w v ada\n", "synonyms w v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    const std::string body = head + c.before_last;
    const std::string text = body + c.last + "end\n";
    MustLoad(text);
    for (std::size_t cut = body.size(); cut + 1 < text.size(); ++cut) {
      SCOPED_TRACE("cut to ..." + text.substr(body.size(), cut - body.size()));
      MustLoad("concept kept\nentry kept n = kept\n");
      EXPECT_FALSE(LoadText(text.substr(0, cut), "t.kb").ok);
      EXPECT_EQ(WordOf(0), "kept");
    }
    for (const std::string& cut : {body + c.reads_whole, body + c.last}) {
      const Status status = LoadText(cut, "t.kb");
      EXPECT_NE(status.message.find("the file is probably cut short"),
                std::string::npos)
          << status.message;
    }
  }
}

TEST(TruncationTest, FileWithoutCountsLineIsNotChecked) {
  // Hand-written files need no counts line; one cut at a line start then
  // loads what it holds.
  MustLoad("concept a\nentry w n = a\n");
  EXPECT_EQ(GetCounts().entries, 1u);
  // A counts line may declare any of the sections; the rest go unchecked.
  MustLoad("counts entries 1\nconcept a\nconcept b\nentry w n = a\nend\n");
  EXPECT_EQ(GetCounts().concepts, 2u);
}

}  // namespace
}  // namespace tavrin::kb
