// Host look-ups: words, senses, parts of speech, names and the definition
// text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kb_test_support.h"

namespace tavrin::kb {
namespace {

using testing::MustLoad;

// Loads small knowledge bases from text and checks what the look-up calls answer for them. One
// loaded knowledge base is shared by all the calls, so each test loads its own text before it
// asks, and a later load changes the answers. These declarations take four lines and give codes 0
// to 2 to the roles and 3 to 5 to the concepts; the tests below rely on both.
constexpr char kDeclarations[] =
    "role agent patient \"odd role\"\n"
    "concept thing\nconcept \"two words\" : thing\nconcept act\n";

// Entries are numbered from 0 in file order across all words, so 'bank' owns 0, 2 and 3 with 'run'
// in between.
TEST(HostApiTest, WordsWithSeveralSensesInFileOrder) {
  MustLoad(std::string(kDeclarations) +
           "entry bank n = thing\nentry run v = act\nentry bank v = act\n"
           "entry bank n = \"two words\"\n");
  EXPECT_EQ(FindEntries("bank"), (std::vector<TAVRIN_ULONG>{0, 2, 3}));
  EXPECT_EQ(FindEntries("run"), (std::vector<TAVRIN_ULONG>{1}));
  EXPECT_TRUE(FindEntries("ban").empty());
  // The view gives the same entries in place.
  for (const char* word : {"bank", "run", "ban", "banks", ""}) {
    // "ban" and "banks" are one letter off a stored word, so a match by prefix would show here.
    SCOPED_TRACE(word);
    const EntryList view = EntriesOf(word);
    EXPECT_EQ(std::vector<TAVRIN_ULONG>(view.begin(), view.end()),
              FindEntries(word));
  }
  EXPECT_EQ(WordOf(2), "bank");
  EXPECT_EQ(PosOf(2), "v");
  EXPECT_EQ(PosOf(3), "n");
  // Entry 4 is one past the last: the answer is empty text, not a failure.
  EXPECT_TRUE(WordOf(4).empty());
  EXPECT_TRUE(PosOf(4).empty());
  // Code 2 is the last role and 6 the first code past the three concepts.
  EXPECT_EQ(NameOf(2), "odd role");
  EXPECT_TRUE(NameOf(6).empty());
  EXPECT_TRUE(NameOf(kUnknownCode).empty());
  EXPECT_TRUE(DefinitionText(4).empty());
  const Counts counts = GetCounts();
  EXPECT_EQ(counts.entries, 4u);
  // Words are counted once each, however many entries they have: 'bank' and 'run'.
  EXPECT_EQ(counts.words, 2u);
  EXPECT_EQ(counts.roles, 3u);
  EXPECT_EQ(counts.concepts, 3u);
}

// The generation a host keys its derived tables on: 0 with nothing loaded,
// a new number for every load (of the same text too), and a refused load
// leaves the one before.
TEST(HostApiTest, EachLoadHasAGenerationOfItsOwn) {
  // Start from nothing loaded, whatever an earlier test in the process left behind.
  Unload();
  EXPECT_FALSE(IsLoaded());
  EXPECT_EQ(LoadedGeneration(), 0u);
  MustLoad("concept a\nentry w n = a\n");
  EXPECT_TRUE(IsLoaded());
  const std::uint32_t first = LoadedGeneration();
  EXPECT_NE(first, 0u);
  MustLoad("concept a\nentry w n = a\n");
  const std::uint32_t second = LoadedGeneration();
  EXPECT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_FALSE(LoadText("concept", "t.kb").ok);
  EXPECT_EQ(LoadedGeneration(), second);
  Unload();
  EXPECT_EQ(LoadedGeneration(), 0u);
  // Unloading must not restart the numbering: a table keyed on an earlier number would otherwise
  // pass for current.
  MustLoad("concept a\nentry w n = a\n");
  EXPECT_NE(LoadedGeneration(), 0u);
  EXPECT_NE(LoadedGeneration(), second);
  EXPECT_NE(LoadedGeneration(), first);
}

TEST(HostApiTest, SenseRanksCountWithinThePartOfSpeechAndFollowEachLoad) {
  const std::string file = std::string(kDeclarations) +
                           "entry bank n = thing\nentry run v = act\n"
                           "entry bank v = act\nentry bank n = \"two words\"\n";
  MustLoad(file);
  // Entry 2 is the first verb sense of 'bank', so it ranks 1 although a noun stands before it;
  // entry 3 is the second noun, so 2.
  const int first[] = {1, 1, 1, 2};
  for (TAVRIN_ULONG e = 0; e < 4; ++e) EXPECT_EQ(SenseRankOf(e), first[e]) << e;
  // Ranks start at 1, which leaves 0 to mean no such entry.
  EXPECT_EQ(SenseRankOf(4), 0);
  // The table is the loaded knowledge base's, not the first one asked.
  MustLoad(std::string(kDeclarations) +
           "entry bank v = act\nentry bank n = thing\nentry bank n = act\n"
           "entry bank n = thing\nentry run v = act\n");
  const int second[] = {1, 1, 2, 3, 1};
  for (TAVRIN_ULONG e = 0; e < 5; ++e) EXPECT_EQ(SenseRankOf(e), second[e]) << e;
  Unload();
  EXPECT_EQ(SenseRankOf(0), 0);
}

// Use counts: an entry's own, and the most of any entry of its word, in
// whatever part of speech, against which a sense is weighed.
TEST(HostApiTest, UseCountsAreWeighedAgainstTheWordsCommonestSense) {
  // The number after @ counts the word's entries in any part of speech, so bank@2 is entry 2, the
  // verb, and bank@3 is entry 3. 'run' has one entry and needs no number.
  MustLoad(std::string(kDeclarations) +
           "entry bank n = thing\nentry run v = act\nentry bank v = act\n"
           "entry bank n = \"two words\"\n"
           "uses bank@1 5\nuses bank@3 2\nuses bank@2 1\nuses run 0\n");
  EXPECT_TRUE(HasUseCounts());
  const struct {
    TAVRIN_ULONG entry;
    std::uint32_t uses, most_uses;
  } cases[] = {{0, 5, 5}, {1, 0, 0}, {2, 1, 5}, {3, 2, 5}, {4, 0, 0}};
  // Entry 2 has 1 use of its own but is weighed against the 5 of entry 0, a noun.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const SenseUses got = UsesOf(c.entry);
    EXPECT_EQ(got.uses, c.uses);
    EXPECT_EQ(got.most_uses, c.most_uses);
  }
  // The table follows each load; a file without uses lines has none.
  MustLoad(std::string(kDeclarations) + "entry bank n = thing\n");
  EXPECT_FALSE(HasUseCounts());
  EXPECT_EQ(UsesOf(0).uses, 0u);
}

TEST(HostApiTest, BadUsesLinesAreRefusedWithTheirPlace) {
  const std::string head = std::string(kDeclarations) +
                           "entry bank n = thing\nentry bank v = act\n";
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"uses bank 3", "t.kb:7:6: word 'bank' has 2 entries, expected"},
      {"uses bank@1 -3",
       "t.kb:7:13: found '-3', expected a count of uses from 0 to "
       "1000000000 after the entry"},
      {"uses bank@1 1000000001", "t.kb:7:13: found '1000000001', expected"},
      {"uses bank@1 x", "t.kb:7:13: found 'x', expected a count of uses"},
      {"uses bank@1", "t.kb:7:12: found end of line, expected a count"},
      {"uses bank@1 2 3", "t.kb:7:15: found '3', expected end of line"},
      {"uses bank@3 1", "t.kb:7:6: word 'bank' has 2 entries"},
      {"uses bank@1 2\nuses bank@1 3",
       "t.kb:8:6: entry 'bank@1' already has a uses line (line 7), expected "
       "one uses line per entry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Status status = LoadText(head + c.line + "\n", "t.kb");
    EXPECT_FALSE(status.ok);
    // Some expected messages are only the start of the full one, hence a search and not an
    // equality.
    EXPECT_NE(status.message.find(c.message), std::string::npos)
        << status.message;
  }
}

TEST(HostApiTest, DefinitionTextParsesBackToTheSameRecord) {
  const std::vector<std::string> trees = {
      "thing",
      "act (agent: thing, \"odd role\": \"two words\" (patient: act))",
      "act (thing &x, agent: act *x (patient: thing *x), act (act (act)))",
      "\"two words\" (patient: thing, patient: thing (agent: act), agent: "
      "thing &a *b, agent: thing &b *a)",
  };
  // One entry per tree, in order, so entry e is trees[e].
  std::string text = kDeclarations;
  for (const std::string& tree : trees) text += "entry w n = " + tree + "\n";
  MustLoad(text);
  std::vector<S_DEF> first;
  std::string again = kDeclarations;
  CTAVRIN_API_DIC dic;
  for (TAVRIN_ULONG e = 0; e < trees.size(); ++e) {
    // Copied by value, because the second load replaces the records that Get_DEF points to.
    first.push_back(*dic.Get_DEF(e));
    // The text has to be taken while the first knowledge base is still loaded.
    again += "entry w n = " + DefinitionText(e) + "\n";
  }
  MustLoad(again);
  for (TAVRIN_ULONG e = 0; e < trees.size(); ++e) {
    SCOPED_TRACE(DefinitionText(e));
    // Compares the whole structure, so bytes outside the nodes in use must match too.
    EXPECT_EQ(std::memcmp(&first[e], dic.Get_DEF(e), sizeof(S_DEF)), 0);
  }
}

}  // namespace
}  // namespace tavrin::kb
