// Words as users type them, on the bundled sample knowledge base's own word
// forms: host::FindTypedSenses, which every command reads words through.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavrin_kb.h"
#include "word_lookup.h"

namespace tavrin::host {
namespace {

using ::testing::HasSubstr;

// The knowledge base is process-wide state: LoadKnowledgeBase fills it and FindTypedSenses reads
// it without a handle. Loading once for the suite is enough because the tests here only look words
// up; a test that loads another base belongs in a suite of its own.
class TypedWordsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const Status loaded = LoadKnowledgeBase(TAVRIN_BUNDLED_KB);
    ASSERT_TRUE(loaded.ok) << loaded.message;
  }
  // "word@n" of every sense found, or the error.
  static std::string Found(const std::string& typed,
                           const std::string& pos = "") {
    // Senses are joined in the order the lookup returns them, so a row such as "mouse@1 mouse@2"
    // checks the order too. The "error: " prefix keeps a failed lookup from comparing equal to a
    // list of names.
    const TypedSenses found = FindTypedSenses(typed, pos);
    if (found.senses.empty()) return "error: " + found.error;
    std::string names;
    for (TAVRIN_ULONG e : found.senses) {
      names += (names.empty() ? "" : " ") + SenseName(e);
    }
    return names;
  }
};

TEST_F(TypedWordsTest, FormsPeopleTypeReachTheEntries) {
  struct Case {
    const char* typed;
    const char* pos;
    const char* found;
  };
  const Case cases[] = {
      {"car", "", "car@1"},
      {"Car", "", "car@1"},
      {"  car ", "", "car@1"},
      // Line ends of files and of other systems' terminals.
      {"car\r", "", "car@1"},
      {"\tcar\r\n", "", "car@1"},
      {"cars", "", "car@1"},
      // Full-width letters, as Chinese input methods type them.
      {"\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x92", "", "car@1"},
      {"\xEF\xBC\xA3\xEF\xBD\x81\xEF\xBD\x92\xEF\xBD\x93", "", "car@1"},
      {"\xE3\x80\x80\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x92\xEF\xBC\xA0"
       "1",
       "", "car@1"},
      {"children", "", "child@1"},
      {"Children", "", "child@1"},
      {"mice", "", "mouse@1 mouse@2"},
      {"went", "", "go@1"},
      {"better", "", "good@1"},
      {"be-born", "", "be born@1"},
      {"be_born", "", "be born@1"},
      {"born", "", "be born@1"},
      // A base form counts only in its rule's part of speech.
      {"leaves", "", "leave@1"},
      {"cat@1", "", "cat@1"},
      {"cat#n", "", "cat@1"},
      {"CAT#N", "", "cat@1"},
      {"spring", "", "spring@1 spring@2"},
      {"spring@2", "", "spring@2"},
      {"spring#n@2", "", "spring@2"},
      {"rain#v", "", "rain@2"},
      {"rain", "v", "rain@2"},
      {"rain#n", "v", "rain@1"},  // the word's own part of speech wins
      {"rains", "v", "rain@2"},
      {"light#a", "", "light@2"},
      {"light#adj", "", "light@2"},
      // A word that is also an inflection: its own senses, then the base
      // form's; a sense number or a part of speech picks among them.
      {"building", "", "building@1 build@1"},
      {"building@1", "", "building@1"},
      {"building#v", "", "build@1"},
      {"building", "v", "build@1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " / " + c.pos);
    EXPECT_EQ(Found(c.typed, c.pos), c.found);
  }
}

TEST_F(TypedWordsTest, WordsThatCannotBeFoundSayWhy) {
  struct Case {
    const char* typed;
    const char* pos;
    const char* error;
  };
  const Case cases[] = {
      {"zebra", "", "error: unknown word 'zebra'"},
      {"", "", "error: empty word"},
      {"cat@3", "", "error: 'cat@3': 'cat' has 1 sense, expected 'cat@1'"},
      {"spring@3", "",
       "error: 'spring@3': 'spring' has 2 senses, expected 'spring@1' to "
       "'spring@2'"},
      {"spring#v@1", "",
       "error: 'spring#v@1': no sense of part of speech v, expected one of n"},
      {"cat@0", "", "error: bad sense number in 'cat@0', expected WORD@N with "
                    "N from 1"},
      {"cat@x", "", "error: bad sense number in 'cat@x', expected WORD@N with "
                    "N from 1"},
      {"cat#q", "",
       "error: unknown part of speech 'q' in 'cat#q', expected n, v, a, r or "
       "one of the knowledge base's (n, v, adj)"},
      {"cat#v", "", "error: 'cat#v': no sense of part of speech v, expected "
                    "one of n"},
      {"cat", "q",
       "error: unknown part of speech 'q', expected n, v, a, r or one of the "
       "knowledge base's (n, v, adj)"},
      {"cat@1", "v",
       "error: 'cat@1': no sense of part of speech v, expected one of n"},
      // A named sense keeps the run's part of speech: rain@1 is the noun.
      {"rain@1", "v",
       "error: 'rain@1' is a sense of part of speech n, expected v"},
      {"rain@2", "n",
       "error: 'rain@2' is a sense of part of speech v, expected n"},
      // Sense numbers of up to six digits, from 1.
      {"cat@", "", "error: bad sense number in 'cat@', expected WORD@N with "
                   "N from 1"},
      {"cat@1234567", "", "error: bad sense number in 'cat@1234567', "
                          "expected WORD@N with N from 1"},
      {"cat@999999", "",
       "error: 'cat@999999': 'cat' has 1 sense, expected 'cat@1'"},
      {"cat@-1", "", "error: bad sense number in 'cat@-1', expected WORD@N "
                     "with N from 1"},
      // With a part of speech, its senses alone are counted and named.
      {"spring#n@3", "",
       "error: 'spring#n@3': 'spring#n' has 2 senses, expected 'spring#n@1' "
       "to 'spring#n@2'"},
      {"cat#n@2", "", "error: 'cat#n@2': 'cat#n' has 1 sense, expected "
                      "'cat#n@1'"},
      // Nothing before the mark: no word.
      {"@1", "", "error: unknown word '@1'"},
      {"#n", "", "error: unknown word '#n'"},
      // Control bytes are shown, not sent to the terminal.
      {"ze\x01" "bra\x7f", "", "error: unknown word 'ze\\x01bra\\x7F'"},
      {"cat", "n\x1b", "error: unknown part of speech 'n\\x1B', expected n, "
                        "v, a, r or one of the knowledge base's (n, v, adj)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " / " + c.pos);
    EXPECT_EQ(Found(c.typed, c.pos), c.error);
  }
  // One letter of the four, or the file's own spelling; nothing longer is
  // read by its first letter.
  const struct {
    const char* typed;
    const char* pos;
  } spellings[] = {
      {"A", "adj"}, {"adj", "adj"}, {"n", "n"}, {"V", "v"},
      {"r", ""},  // the sample has no adverbs
      {"verb", ""}, {"vroom", ""}, {"nn", ""}, {"adjective", ""}, {"", ""},
  };
  for (const auto& c : spellings) {
    EXPECT_EQ(FilePartOfSpeech(c.typed), c.pos) << c.typed;
  }
}

}  // namespace
}  // namespace tavrin::host

namespace tavrin::host {
namespace {

// Words with '#' or '@' of their own stay words, in any case, with a sense
// number after them.
TEST(TypedWordsOfTheirOwnTest, HashAndAtInAWordAreTheWords) {
  // This load replaces the base that was loaded before, so entry numbers start again at 0: "C#" is
  // entry 0 and "car" is entry 1.
  ASSERT_TRUE(tavrin::kb::LoadText("concept thing\n"
                                   "entry \"C#\" n = thing\n"
                                   "entry car n = thing\n",
                                   "sharp.kb")
                  .ok);
  struct Case {
    const char* typed;
    std::vector<TAVRIN_ULONG> senses;
    const char* error;
  };
  // The whole text is tried as a word before a '#' is taken as a separator: "c#" finds "C#", while
  // "car#q" matches no word and so has its "q" read as a part of speech. Messages quote the typed
  // spelling first, then the stored one.
  const Case cases[] = {
      {"C#", {0}, ""},
      {"c#", {0}, ""},
      {"C#@1", {0}, ""},
      {"c#@1", {0}, ""},
      {"car#n@1", {1}, ""},
      {"c#@2", {}, "'c#@2': 'C#' has 1 sense, expected 'C#@1'"},
      {"car#q", {},
       "unknown part of speech 'q' in 'car#q', expected n, v, a, r or one of "
       "the knowledge base's (n)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const TypedSenses found = FindTypedSenses(c.typed);
    // Both fields are compared, so a successful lookup must also leave the error empty.
    EXPECT_EQ(found.senses, c.senses);
    EXPECT_EQ(found.error, c.error);
  }
}

}  // namespace
}  // namespace tavrin::host

namespace tavrin::host {
namespace {

// Full-width forms typed are folded to ASCII before the look-up, blanks
// around them trimmed, unless the file holds the word with them as typed.
TEST(TypedWordsOfTheirOwnTest, WideFormsFoldUnlessTheFileHoldsThemSo) {
  ASSERT_TRUE(tavrin::kb::LoadText("concept thing\n"
                                   "entry \"\xEF\xBC\xB8\xE5\x85\x89\" n = thing\n"
                                   "entry car n = thing\n"
                                   "entry \"X\xE5\x85\x89\" n = thing\n",
                                   "wide.kb")
                  .ok);
  const struct {
    const char* typed;
    std::vector<TAVRIN_ULONG> senses;
  } cases[] = {
      {"\xEF\xBC\xB8\xE5\x85\x89", {0}},       // as the file holds it
      {" \xEF\xBC\xB8\xE5\x85\x89\t", {0}},
      {"X\xE5\x85\x89", {2}},
      {"\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x92", {1}},
      {" \t\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x92\r\n", {1}},
      {"\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x92\xEF\xBC\xA0" "1", {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const TypedSenses found = FindTypedSenses(c.typed);
    EXPECT_EQ(found.senses, c.senses) << found.error;
  }
}

}  // namespace
}  // namespace tavrin::host
