// The sense, glosswords and link lines: what the host calls of
// tavrin_kb_senses.h answer, the faults the loader names, and the senses in
// an image.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "kb_test_support.h"
#include "scratch_dir.h"
#include "tavrin_kb_senses.h"

namespace tavrin::kb {
namespace {

using testing::MustLoad;

// Entries 0..6; dog@1 and domestic_dog share a synonym group, so one sense
// line covers both, whichever of them it names.
constexpr char kSenses[] =
    "concept thing\nconcept animal : thing\nconcept event\n"
    "entry dog n = animal\n"           // 0
    "entry dog v = event\n"            // 1
    "entry domestic_dog n = animal\n"  // 2
    "entry canine n = animal\n"        // 3
    "entry bark v = event\n"           // 4
    "entry bark n = thing\n"           // 5
    "entry wolf n = animal\n"          // 6
    "synonyms dog@1 domestic_dog\n"
    "sense domestic_dog dog.n.01 \"a \\\"tame\\\" canine\" \"the dog barked\" "
    "\"dogs everywhere\"\n"
    "sense dog@2 dog.v.01 \"follow closely\"\n"
    "sense canine canine.n.01\n"
    "sense bark@1 bark.v.01 \"make a noise like a dog\"\n"
    "glosswords dog.n.01 canine wolf canine bark\n"
    "link hypernym dog.n.01 canine.n.01\n"
    "link derivation bark.v.01 dog.n.01\n"
    "link hypernym dog.n.01 canine.n.01\n";  // twice: kept once

// Turns word ids into spellings, keeping the order of the list. WordOfId answers an empty text for
// an id that is no word's place, so a bad id shows up here as an empty string rather than a
// missing element.
std::vector<std::string> WordsOf(WordIdList ids) {
  std::vector<std::string> words;
  for (std::uint32_t id : ids) words.emplace_back(WordOfId(id));
  return words;
}

// Walks one loaded text through the calls in turn. Sense numbers follow the order of the sense
// lines: dog.n.01 is 0, dog.v.01 is 1, canine.n.01 is 2 and bark.v.01 is 3. The link checks
// further down depend on that order.
TEST(SensesTest, LinesAnswerThroughTheHostCalls) {
  MustLoad(kSenses);
  ASSERT_EQ(SenseCount(), 4u);
  const std::uint32_t dog = SenseNamed("dog.n.01");
  ASSERT_EQ(dog, 0u);
  // Every member of the named entry's group, the named entry first.
  EXPECT_EQ(SenseOf(0), dog);
  EXPECT_EQ(SenseOf(2), dog);
  // The sense line names domestic_dog, entry 2, so it leads although dog@1 is entry 0; a list in
  // plain entry order would be {0, 2}.
  EXPECT_EQ(std::vector<TAVRIN_ULONG>(SenseMembers(dog).begin(),
                                      SenseMembers(dog).end()),
            (std::vector<TAVRIN_ULONG>{2, 0}));
  EXPECT_EQ(SenseOf(5), kNoSense);  // bark@2 has no line
  // The entries end at 6, so this number is one past the last: it must answer kNoSense just as an
  // entry without a sense does.
  EXPECT_EQ(SenseOf(7), kNoSense);
  EXPECT_EQ(SenseName(dog), "dog.n.01");
  // The quotes around "tame" are escaped twice in kSenses, once for C++ and once for the knowledge
  // base text. The gloss comes back with the quotes and without the backslashes.
  EXPECT_EQ(SenseGloss(dog), "a \"tame\" canine");
  EXPECT_EQ(SenseExamples(dog),
            (std::vector<std::string_view>{"the dog barked", "dogs everywhere"}));
  const std::uint32_t canine = SenseNamed("canine.n.01");
  // The line for canine.n.01 stops after the name: the gloss and the examples may be left out and
  // then answer empty.
  EXPECT_EQ(SenseGloss(canine), "");
  EXPECT_TRUE(SenseExamples(canine).empty());
  EXPECT_EQ(SenseNamed("dog.n.02"), kNoSense);
  // Sense names are matched by exact case, unlike typed words, which may be matched with their
  // case folded.
  EXPECT_EQ(SenseNamed("Dog.n.01"), kNoSense);

  // Gloss words: distinct, as word ids in ascending order.
  const std::vector<std::string> words = WordsOf(SenseGlossWords(dog));
  // The line gives four words, canine twice, so three remain. They are sought by spelling because
  // the list is ordered by id, and the alphabet need not agree with that.
  EXPECT_EQ(words.size(), 3u);
  for (const char* w : {"canine", "wolf", "bark"}) {
    EXPECT_NE(std::find(words.begin(), words.end(), w), words.end()) << w;
  }
  const WordIdList ids = SenseGlossWords(dog);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  // WordIdOf takes an entry number but identifies the spelling: entries 4 and 5 differ in part of
  // speech and still share one id, while two synonyms with different spellings do not.
  EXPECT_EQ(WordIdOf(4), WordIdOf(5));  // bark, both entries
  EXPECT_NE(WordIdOf(0), WordIdOf(2));
  EXPECT_EQ(WordOfId(WordIdOf(2)), "domestic_dog");
  EXPECT_EQ(WordOfId(WordIdOf(2) + 1), "");  // not a word's place
  EXPECT_EQ(WordIdOf(99), kNoWordId);

  // Links from both ends, each once, ordered by target.
  const std::uint16_t hypernym = LinkKindNamed("hypernym");
  const std::uint16_t derivation = LinkKindNamed("derivation");
  // Stops the test here if the kind is unknown; otherwise the comparisons of link kinds below
  // could pass with kNoLinkKind on both sides.
  ASSERT_NE(hypernym, kNoLinkKind);
  EXPECT_EQ(LinkKindName(hypernym), "hypernym");
  EXPECT_EQ(LinkKindNamed("antonym"), kNoLinkKind);
  // Two links remain of three lines that name dog.n.01: the repeated hypernym line counts once,
  // and the derivation line is seen from its far end. Ordered by target, canine.n.01 (2) comes
  // before bark.v.01 (3).
  const SenseLinkList from_dog = SenseLinks(dog);
  ASSERT_EQ(from_dog.size, 2u);
  EXPECT_EQ(from_dog[0].target, canine);
  EXPECT_EQ(from_dog[0].kind, hypernym);
  EXPECT_EQ(from_dog[0].reverse, 0);
  EXPECT_EQ(from_dog[1].target, SenseNamed("bark.v.01"));
  EXPECT_EQ(from_dog[1].kind, derivation);
  // The line runs from bark.v.01 to dog.n.01, so seen from dog the target is the sense the line
  // starts at, and reverse is set.
  EXPECT_EQ(from_dog[1].reverse, 1);
  ASSERT_EQ(SenseLinks(canine).size, 1u);
  EXPECT_EQ(SenseLinks(canine)[0].reverse, 1);
  EXPECT_TRUE(SenseLinks(SenseNamed("dog.v.01")).empty());
  EXPECT_TRUE(SenseLinks(kNoSense).empty());
}

// The example of docs/kb-format.md, "Senses", loads and means what the text
// around it says.
TEST(SensesTest, TheDocumentedExampleLoads) {
  std::ifstream in(TAVRIN_KB_FORMAT_DOC);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function. If the document cannot be opened, the text is empty and the search for the
  // heading fails below.
  const std::string doc((std::istreambuf_iterator<char>(in)),
                        std::istreambuf_iterator<char>());
  const std::size_t section = doc.find("## Senses\n");
  ASSERT_NE(section, std::string::npos);
  const std::size_t begin = doc.find("```\n", section);
  ASSERT_NE(begin, std::string::npos);
  // The opening fence and its line end take 4 characters, so the search for the closing fence
  // starts past them; otherwise it would find the opening one again. The text between the two is
  // loaded exactly as the document prints it.
  const std::size_t end = doc.find("```", begin + 4);
  ASSERT_NE(end, std::string::npos);
  MustLoad(doc.substr(begin + 4, end - begin - 4));
  const std::uint32_t dog = SenseNamed("dog.n.01");
  EXPECT_EQ(SenseOf(FindEntries("domestic_dog")[0]), dog);
  EXPECT_EQ(SenseExamples(dog).size(), 1u);
  const SenseLinkList links = SenseLinks(SenseNamed("canine.n.02"));
  ASSERT_EQ(links.size, 1u);
  EXPECT_EQ(LinkKindName(links[0].kind), "hypernym");
  EXPECT_EQ(links[0].reverse, 1);
  EXPECT_EQ(SenseOf(FindEntries("dog")[1]), kNoSense);
}

// Sense 0 does not exist here, so the calls must answer empty for a number out of range. They must
// also go on answering once nothing is loaded at all.
TEST(SensesTest, AFileWithoutSensesHasNone) {
  MustLoad("concept thing\nentry dog n = thing\n");
  EXPECT_EQ(SenseCount(), 0u);
  EXPECT_EQ(SenseOf(0), kNoSense);
  EXPECT_EQ(SenseNamed(""), kNoSense);
  EXPECT_EQ(SenseName(0), "");
  EXPECT_TRUE(SenseMembers(0).empty());
  Unload();
  EXPECT_EQ(SenseOf(0), kNoSense);
  EXPECT_EQ(WordOfId(0), "");
}

TEST(SensesTest, FaultsAreNamedWithTheirPlace) {
  constexpr char kHead[] =
      "concept thing\nentry a n = thing\nentry b n = thing\n"
      "entry c n = thing\nentry c v = thing\nsynonyms a b\n";
  struct Case {
    const char* name;
    const char* lines;  // from line 7
    const char* message;
  } cases[] = {
      {"two names for one group", "sense a a.n.01\nsense b b.n.01\n",
       "t.kb:8:7: entry 'b' already has the sense of line 7, expected one "
       "sense line per synonym group"},
      {"a name twice", "sense a x.n.01\nsense c@1 x.n.01\n",
       "t.kb:8:11: duplicate sense name 'x.n.01' (line 7), expected each "
       "name once"},
      {"ambiguous entry", "sense c c.n.01\n",
       "t.kb:7:7: word 'c' has 2 entries, expected 'c@1' to 'c@2'"},
      {"no name", "sense a\n",
       "t.kb:7:8: found end of line, expected the sense's name after the "
       "entry"},
      {"gloss words of no sense", "sense a a.n.01\nglosswords z.n.01 a\n",
       "t.kb:8:12: unknown sense 'z.n.01', expected a name given by a "
       "'sense' line"},
      {"gloss words without senses", "glosswords z.n.01 a\n",
       "t.kb:7:12: unknown sense 'z.n.01'"},
      {"an unknown gloss word", "sense a a.n.01\nglosswords a.n.01 a zz\n",
       "t.kb:8:21: unknown word 'zz', expected a word declared by an 'entry' "
       "line"},
      {"no gloss words", "sense a a.n.01\nglosswords a.n.01\n",
       "t.kb:8:18: found end of line, expected at least one word of the gloss"},
      {"gloss words twice",
       "sense a a.n.01\nglosswords a.n.01 a\nglosswords a.n.01 c\n",
       "t.kb:9:12: second glosswords line for 'a.n.01' (line 8), expected one "
       "per sense"},
      {"a link to nothing", "sense a a.n.01\nlink hypernym a.n.01 q.n.01\n",
       "t.kb:8:22: unknown sense 'q.n.01'"},
      {"a link to itself", "sense a a.n.01\nlink hypernym a.n.01 a.n.01\n",
       "t.kb:8:22: sense 'a.n.01' linked to itself, expected another sense"},
      {"a link cut short", "sense a a.n.01\nlink hypernym a.n.01\n",
       "t.kb:8:21: found end of line, expected the name of the sense the link "
       "is to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loaded afresh for each case, so that a failed load has something to leave alone: the word
    // "other" occurs in no faulty text, and finding it afterwards shows the earlier base is still
    // in place.
    MustLoad("concept other\nentry other n = other\n");
    const Status status = LoadText(std::string(kHead) + c.lines, "t.kb");
    ASSERT_FALSE(status.ok);
    // rfind from position 0 can match only at the start, so this asks whether the message begins
    // with the expected text. Cases may therefore leave out the end of a message.
    EXPECT_EQ(status.message.rfind(c.message, 0), 0u) << status.message;
    // Nothing of the file is installed.
    EXPECT_EQ(FindEntries("other").size(), 1u);
  }
}

// A knowledge base of `count` words w0, w1, ..., each with a synonym x0,
// x1, ..., a sense, a glosswords line and links to the next two senses;
// enough lines that their look-ups are shared among threads. Each fault
// replaces the line of that number.
std::string ManySenses(int count,
                       const std::vector<std::pair<int, std::string>>& faults =
                           {}) {
  // The blocks below have fixed sizes, so line numbers can be computed: one concept line, then
  // `count` lines each of w entries, x entries, synonyms, senses and glosswords, and last two link
  // lines per sense.
  std::vector<std::string> lines{"concept thing"};
  for (int i = 0; i < count; ++i) {
    lines.push_back("entry w" + std::to_string(i) + " n = thing");
  }
  for (int i = 0; i < count; ++i) {
    lines.push_back("entry x" + std::to_string(i) + " n = thing");
  }
  for (int i = 0; i < count; ++i) {
    lines.push_back("synonyms w" + std::to_string(i) + " x" +
                    std::to_string(i));
  }
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    lines.push_back("sense w" + n + " s" + n + ".n.01 \"gloss " + n + "\"");
  }
  for (int i = 0; i < count; ++i) {
    // The first and third words are the same, so the loader always has a repeat to drop. All three
    // coincide at times: for i = 4500 of 9000, both products leave 4500.
    lines.push_back("glosswords s" + std::to_string(i) + ".n.01 w" +
                    std::to_string((i * 7) % count) + " w" +
                    std::to_string((i * 3) % count) + " w" +
                    std::to_string((i * 7) % count));
  }
  for (int i = 0; i < count; ++i) {
    for (int d : {1, 2}) {
      // The modulo closes the links into a ring: of 9000 senses, s8999 links to s0 and s1. `count`
      // must be at least 3, or a sense would link to itself and the load would fail.
      lines.push_back("link hypernym s" + std::to_string(i) + ".n.01 s" +
                      std::to_string((i + d) % count) + ".n.01");
    }
  }
  for (const auto& [line, text] : faults) lines[line - 1] = text;
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// References, gloss words and links are looked up on several threads; the
// fault named is still the first in the file, and what loads is what the
// lines say.
TEST(SensesTest, ManyLinesAnswerAndTheFirstFaultIsNamed) {
  constexpr int kCount = 9000;
  const int synonyms_at = 2 + 2 * kCount;
  const int senses_at = synonyms_at + kCount;
  const int gloss_at = senses_at + kCount;
  const int links_at = gloss_at + kCount;
  MustLoad(ManySenses(kCount));
  ASSERT_EQ(SenseCount(), static_cast<std::uint32_t>(kCount));
  for (int i : {0, 1, 4500, kCount - 1}) {
    SCOPED_TRACE(i);
    const std::uint32_t s = SenseNamed("s" + std::to_string(i) + ".n.01");
    ASSERT_EQ(s, static_cast<std::uint32_t>(i));
    std::vector<std::string> words = WordsOf(SenseGlossWords(s));
    std::vector<std::string> expected{"w" + std::to_string((i * 7) % kCount),
                                      "w" + std::to_string((i * 3) % kCount)};
    std::sort(expected.begin(), expected.end());
    // For 0 and 4500 both products give the same word, so the expected list must lose its repeat
    // too; for 1 it holds w3 and w7.
    expected.erase(std::unique(expected.begin(), expected.end()),
                   expected.end());
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, expected);
    const std::string x = "x" + std::to_string(i);
    EXPECT_EQ(SenseOf(FindEntries(x).at(0)), s) << "a synonym shares the sense";
    // Out to the next two, in from the two before.
    std::vector<std::string> links;
    for (const SenseLink& l : SenseLinks(s)) {
      links.push_back(std::string(SenseName(l.target)) +
                      (l.reverse ? " in" : " out"));
    }
    std::vector<std::string> want;
    // Adding kCount before the modulo keeps the left side from going negative, which % would pass
    // on: for i = 0 and d = 2 the link in comes from s8998.
    for (int d : {1, 2}) {
      want.push_back("s" + std::to_string((i + d) % kCount) + ".n.01 out");
      want.push_back("s" + std::to_string((i - d + kCount) % kCount) +
                     ".n.01 in");
    }
    std::sort(links.begin(), links.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(links, want);
  }
  struct Case {
    const char* name;
    // Pairs of line number and replacement text, in any order: some cases list the later fault
    // first, since it is the place in the file that decides which one is named.
    std::vector<std::pair<int, std::string>> faults;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"an unknown word in a synonym line, then one far after",
       {{synonyms_at + 10, "synonyms w10 zz"},
        {synonyms_at + 8800, "synonyms w8800 qq"}},
       "t.kb:" + std::to_string(synonyms_at + 10) + ":14: unknown word 'zz'"},
      {"a sense of an unknown word, then a synonym fault before it",
       {{senses_at + 8000, "sense zz s8000.n.01"},
        {synonyms_at + 3000, "synonyms w3000 w3000"}},
       "t.kb:" + std::to_string(synonyms_at + 3000) + ":16: entry 'w3000' "
       "named twice"},
      {"a sense of an unknown word far after one of another",
       {{senses_at + 8000, "sense qq s8000.n.01"},
        {senses_at + 100, "sense zz s100.n.01"}},
       "t.kb:" + std::to_string(senses_at + 100) + ":7: unknown word 'zz'"},
      {"an unknown word, then an unknown sense far after",
       {{gloss_at + 100, "glosswords s100.n.01 w1 zz"},
        {gloss_at + 8900, "glosswords q.n.01 w1"}},
       "t.kb:" + std::to_string(gloss_at + 100) + ":25: unknown word 'zz'"},
      {"a sense twice, the second line far after the first",
       {{gloss_at + 6000, "glosswords s17.n.01 w1"},
        {gloss_at + 8990, "glosswords zz.n.01 w1"}},
       "t.kb:" + std::to_string(gloss_at + 6000) +
           ":12: second glosswords line for 's17.n.01' (line " +
           std::to_string(gloss_at + 17) + ")"},
      {"a link to nothing, then one to itself far after",
       {{links_at + 500, "link hypernym s250.n.01 q.n.01"},
        {links_at + 17000, "link hypernym s1.n.01 s1.n.01"}},
       "t.kb:" + std::to_string(links_at + 500) +
           ":25: unknown sense 'q.n.01'"},
      {"a fault in a link after one in the gloss words",
       {{links_at + 10, "link hypernym q.n.01 s1.n.01"},
        {gloss_at + kCount - 1, "glosswords s8999.n.01 zz"}},
       "t.kb:" + std::to_string(gloss_at + kCount - 1) +
           ":23: unknown word 'zz'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Status status = LoadText(ManySenses(kCount, c.faults), "t.kb");
    ASSERT_FALSE(status.ok);
    EXPECT_EQ(status.message.rfind(c.message, 0), 0u) << status.message;
    // The base loaded at the top of the test stays through all the cases; a failed load that
    // cleared it would leave a count of 0.
    EXPECT_EQ(SenseCount(), static_cast<std::uint32_t>(kCount));
  }
}

// Binary mode keeps the bytes as they are on disk, which matters because the test indexes into the
// image and writes it back.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

// Everything the sense calls answer, as one text.
std::string SenseAnswers() {
  std::string all;
  for (std::uint32_t s = 0; s < SenseCount(); ++s) {
    all += std::string(SenseName(s)) + "|" + std::string(SenseGloss(s)) + "|";
    for (std::string_view e : SenseExamples(s)) all += std::string(e) + "|";
    for (TAVRIN_ULONG e : SenseMembers(s)) all += std::to_string(e) + ",";
    for (const std::string& w : WordsOf(SenseGlossWords(s))) all += w + ",";
    for (const SenseLink& l : SenseLinks(s)) {
      all += std::to_string(l.target) + std::string(LinkKindName(l.kind)) +
             std::to_string(l.reverse) + ";";
    }
    // Looking the name up again tests the order by name as well as the stored names: a damaged
    // order would give another number than s.
    all += std::to_string(SenseNamed(SenseName(s))) + "\n";
  }
  // Covers the seven entries of kSenses and one number past them, so the answer for an unknown
  // entry is compared too.
  for (TAVRIN_ULONG e = 0; e < 8; ++e) all += std::to_string(SenseOf(e)) + " ";
  return all;
}

// The answers are taken from the text before the image is written, and the base is unloaded before
// the image is read, so the comparison cannot be met by what was already in memory.
TEST(SensesTest, AnImageKeepsTheSenses) {
  const ::tavrin::testing::ScratchDir scratch;
  const std::string path = (scratch.path() / "kb.tkb").string();
  MustLoad(kSenses);
  const std::string expected = SenseAnswers();
  ASSERT_TRUE(WriteImage(path).ok);
  const std::string image = ReadAll(path);
  EXPECT_EQ(image[8], 6);  // senses with their order by name
  Unload();
  const Status loaded = LoadFile(path);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  EXPECT_EQ(SenseAnswers(), expected);
  // Read as format 1, the sense block is in the way of the arrays.
  std::string older = image;
  older[8] = 1;
  // The stream is a temporary, closed at the end of this statement, so the changed image is fully
  // written before LoadFile opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << older;
  const Status refused = LoadFile(path);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message.find("damaged"), std::string::npos)
      << refused.message;
  // The refused image leaves the one loaded before it in place, as a faulty text does.
  EXPECT_EQ(SenseAnswers(), expected);
}

}  // namespace
}  // namespace tavrin::kb
