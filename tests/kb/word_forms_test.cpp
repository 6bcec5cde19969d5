// The word-form lines (separator, form, suffix) and the look-up of typed
// words they drive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kb_test_support.h"

namespace tavrin::kb {
namespace {

using testing::MustLoad;

// Entries 0..: every look-up below names them by number.
constexpr char kForms[] =
    "concept thing\nconcept act\n"
    "entry car n = thing\n"          // 0
    "entry child n = thing\n"        // 1
    "entry go v = act\n"             // 2
    "entry ice_cream n = thing\n"    // 3
    "entry x-ray n = thing\n"        // 4
    "entry Paris n = thing\n"        // 5
    "entry paris n = thing\n"        // 6
    "entry PARIS n = thing\n"        // 7
    "entry Élan n = thing\n"         // 8
    "entry saw n = thing\n"          // 9
    "entry see v = act\n"            // 10
    "entry fly n = thing\n"          // 11
    "entry fly v = act\n"            // 12
    "entry \"C#\" n = thing\n"       // 13
    "entry ax n = thing\n"           // 14
    "entry axis n = thing\n"         // 15
    "entry axe v = act\n"            // 16
    "separator _\n"
    "form n axes = axis ax\n"
    "form n children = child\n"
    "form v went = go\n"
    "form v saw = see\n"
    "form v axes = axe\n"
    "suffix n s =\n"
    "suffix n ies = y\n"
    "suffix v ies = y\n";

// Describes one look-up row. An empty pos leaves the part of speech open. The order of entries
// counts, because the test compares whole vectors.
struct Case {
  const char* typed;
  const char* pos;
  WordMatch match;
  std::vector<TAVRIN_ULONG> entries;
};

TEST(WordFormsTest, TypedWordsFindTheirEntries) {
  MustLoad(kForms);
  const Case cases[] = {
      {"car", "", WordMatch::kExact, {0}},
      {"Car", "", WordMatch::kCaseFolded, {0}},
      {"CAR", "", WordMatch::kCaseFolded, {0}},
      // The exact spelling wins; any other spelling finds every word that
      // differs from it only in case, in file order.
      {"paris", "", WordMatch::kExact, {6}},
      {"pArIs", "", WordMatch::kCaseFolded, {5, 6, 7}},
      {"élan", "", WordMatch::kCaseFolded, {8}},
      {"ÉLAN", "", WordMatch::kCaseFolded, {8}},
      {"ice cream", "", WordMatch::kSeparators, {3}},
      {"ice-cream", "", WordMatch::kSeparators, {3}},
      {"Ice  Cream", "", WordMatch::kSeparators, {3}},
      // A hyphen the file writes stays a hyphen.
      {"X-Ray", "", WordMatch::kCaseFolded, {4}},
      {"cars", "", WordMatch::kBaseForm, {0}},
      {"Cars", "", WordMatch::kBaseForm, {0}},
      {"children", "", WordMatch::kBaseForm, {1}},
      {"went", "", WordMatch::kBaseForm, {2}},
      // One inflected form of two lines, apart in the file: both lines'
      // base forms, line by line in file order, each in its own part of
      // speech.
      {"axes", "", WordMatch::kBaseForm, {15, 14, 16}},
      {"axes", "v", WordMatch::kBaseForm, {16}},
      // A base form counts only in its rule's part of speech: "flies" is
      // both, "carries" nothing (no "carry").
      {"flies", "", WordMatch::kBaseForm, {11, 12}},
      {"flies", "v", WordMatch::kBaseForm, {12}},
      {"carries", "", WordMatch::kNone, {}},
      // "saw" is a word of its own and a form of "see": both readings, its
      // own first; asked for a verb, only the inflection.
      {"saw", "", WordMatch::kExact, {9, 10}},
      {"Saw", "", WordMatch::kCaseFolded, {9, 10}},
      {"saw", "n", WordMatch::kExact, {9}},
      {"saw", "v", WordMatch::kBaseForm, {10}},
      {"fly", "n", WordMatch::kExact, {11}},
      {"car", "v", WordMatch::kNone, {}},
      {"C#", "", WordMatch::kExact, {13}},
      {"zebra", "", WordMatch::kNone, {}},
      {"", "", WordMatch::kNone, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " #" + c.pos);
    const FoundEntries found = LookUpWord(c.typed, c.pos);
    EXPECT_EQ(found.match, c.match);
    EXPECT_EQ(found.entries, c.entries);
  }
  // The word's own entries come first and are counted apart.
  EXPECT_EQ(LookUpWord("saw").own, 1u);
  EXPECT_EQ(LookUpWord("saw", "v").own, 0u);
  EXPECT_EQ(LookUpWord("car").own, 1u);
  EXPECT_EQ(WordSeparator(), "_");
  EXPECT_EQ(PartsOfSpeech(), (std::vector<std::string>{"n", "v"}));
  EXPECT_EQ(GetCounts().irregular_forms, 5u);
  EXPECT_EQ(GetCounts().suffix_rules, 3u);
}

// The defaults: a space joins the words of an entry, typed underscores and hyphens still find it,
// and no plural rule is built in.
TEST(WordFormsTest, WithoutWordFormLinesWordsAreJoinedBySpaces) {
  MustLoad("concept thing\nentry \"ice cream\" n = thing\n");
  EXPECT_EQ(WordSeparator(), " ");
  EXPECT_EQ(LookUpWord("ice_cream").entries, (std::vector<TAVRIN_ULONG>{0}));
  EXPECT_EQ(LookUpWord("ice-cream").entries, (std::vector<TAVRIN_ULONG>{0}));
  // "ice creams" would need a rule like "suffix n s =", which this text lacks.
  EXPECT_TRUE(LookUpWord("ice creams").entries.empty());
  // After unloading, a look-up is still a valid call and reports no match, even for the word that
  // was an entry a moment ago.
  Unload();
  EXPECT_EQ(LookUpWord("ice cream").match, WordMatch::kNone);
}

struct BadLines {
  const char* name;
  const char* text;
  const char* message;
};

// Columns count from 1, and a missing part is reported just past the end of the line: "separator"
// has nine characters, so the error is at column 10. The head uses only the part of speech n,
// which is what makes "nn" and "v" unknown in their rows.
TEST(WordFormsTest, BadWordFormLinesGiveExactMessagesAndLoadNothing) {
  constexpr char kHead[] = "concept a\nentry w n = a\n";  // lines 1-2
  const BadLines cases[] = {
      {"second separator", "separator _\nseparator -\n",
       "t.kb:4:1: second separator line (the first at line 3), expected at "
       "most one separator line"},
      {"separator missing", "separator\n",
       "t.kb:3:10: found end of line, expected the text that joins the words "
       "of a multi-word entry (such as _)"},
      {"form without bases", "form n went =\n",
       "t.kb:3:14: found end of line, expected at least one base form after "
       "'='"},
      {"form without '='", "form n went go\n",
       "t.kb:3:13: found 'go', expected '=' and the base forms"},
      {"form of an unknown part of speech", "form nn went = go\n",
       "t.kb:3:6: no entry has the part of speech 'nn', expected one the "
       "entries use (n)"},
      {"form twice", "form n mice = mouse\nform n mice = mouses\n",
       "t.kb:4:8: second form line for 'mice' (n, line 3), expected each "
       "inflected form once per part of speech, with all its base forms"},
      {"suffix twice", "suffix n s =\nsuffix n s =\n",
       "t.kb:4:10: duplicate suffix rule 's' = '' (n, line 3), expected each "
       "rule once"},
      {"suffix of an unknown part of speech", "suffix v s =\n",
       "t.kb:3:8: no entry has the part of speech 'v', expected one the "
       "entries use (n)"},
      {"suffix with two replacements", "suffix n ies = y i\n",
       "t.kb:3:18: found 'i', expected end of line"},
  };
  for (const BadLines& c : cases) {
    SCOPED_TRACE(c.name);
    // A good text is loaded anew for every row, so a row that wrongly replaced it cannot affect
    // the next one.
    MustLoad("concept control\nentry control n = control\n");
    const Status status = LoadText(std::string(kHead) + c.text, "t.kb");
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, c.message);
    // Had the rejected text taken over, entry 0 would be "w" from the head. The earlier load has
    // to survive a failed one.
    EXPECT_EQ(WordOf(0), "control");
  }
}

TEST(WordFormsTest, FormLinesOutOfOrderGiveTheirBasesInFileOrder) {
  // The lines of "w" stand in five runs of ascending inflected forms, each
  // line's part of speech another: its base forms come in file order, and
  // so do those of the other forms.
  MustLoad(
      "concept a\n"
      "entry b0 n = a\nentry b1 v = a\nentry b2 adj = a\nentry b3 adv = a\n"
      "entry b4 x = a\nentry c n = a\n"
      "form n w = b0\nform v c = b1\nform v w = b1\nform adj b = c\n"
      "form adj w = b2\nform adv a = c\nform adv w = b3\nform n a = c\n"
      "form x c = b4\nform x w = b4\nform x a = c b4\n");
  const Case cases[] = {
      {"w", "", WordMatch::kBaseForm, {0, 1, 2, 3, 4}},
      {"a", "", WordMatch::kBaseForm, {5, 4}},
      {"c", "", WordMatch::kExact, {5, 1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const FoundEntries found = LookUpWord(c.typed, c.pos);
    EXPECT_EQ(found.match, c.match);
    EXPECT_EQ(found.entries, c.entries);
  }
}

TEST(WordFormsTest, CountsLineCountsFormsAndSuffixRules) {
  constexpr char kBody[] =
      "concept a\nentry w n = a\nform n ws = w\nsuffix n s =\nend\n";
  MustLoad(std::string("counts forms 1 suffixes 1\n") + kBody);
  const Status cut =
      LoadText(std::string("counts forms 2 suffixes 1\n") + kBody, "t.kb");
  EXPECT_FALSE(cut.ok);
  EXPECT_EQ(cut.message,
            "t.kb:1:8: the file holds 1 irregular form where its counts line "
            "declares 2; the file is probably cut short (an interrupted write "
            "or copy), expected 2 irregular forms");
  const Status more =
      LoadText(std::string("counts suffixes 0\n") + kBody, "t.kb");
  EXPECT_FALSE(more.ok);
  EXPECT_EQ(more.message,
            "t.kb:1:8: the file holds 1 suffix rule where its counts line "
            "declares 0, expected 0 suffix rules (a counts line left from an "
            "earlier version of the file?)");
}

}  // namespace
}  // namespace tavrin::kb
