// The loader: exact messages for bad files, and nothing loaded after any
// error.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bad_kb_files.h"
#include "kb_test_support.h"

namespace tavrin::kb {
namespace {

using testing::BadFile;
using testing::BadFiles;
using testing::CodeOf;
using testing::MustLoad;
using testing::WideDefinition;

// The control: loads, and stays loaded while the bad files below fail.
constexpr char kControl[] =
    "role agent\nconcept control\nentry keep n = control\n";

// Each bad text is tried twice: once over a loaded control, which must survive it, and once with
// nothing loaded, where a partial load would show.
TEST(LoaderTest, BadFilesGiveExactMessagesAndLoadNothing) {
  for (const BadFile& c : BadFiles()) {
    SCOPED_TRACE(c.name);
    // Needed on every round, since the Unload further down drops the control.
    MustLoad(kControl);
    const Status status = LoadText(c.text, "t.kb");
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, c.message);
    // The control is still the knowledge base, untouched.
    CTAVRIN_API_DIS dis;
    EXPECT_EQ(dis.GetUnitNum(), 1u);
    // Role agent holds code 0, so the first concept is 1; a name left over from the refused text
    // could shift this.
    EXPECT_EQ(CodeOf("control"), 1);
    EXPECT_EQ(FindEntries("keep").size(), 1u);

    Unload();
    EXPECT_FALSE(LoadText(c.text, "t.kb").ok);
    EXPECT_FALSE(IsLoaded());
  }
}

TEST(LoaderTest, SixtyFourNodesAreAccepted) {
  // The expectation below shows the relation: 63 asked for gives 64 nodes, the largest tree this
  // test expects to pass.
  MustLoad(WideDefinition(63));
  CTAVRIN_API_DIC dic;
  EXPECT_EQ(dic.Get_DEF(0)->NodeNum, 64);
}

TEST(LoaderTest, TooManyNamesForSixteenBitCodes) {
  std::string text;
  for (int i = 0; i < 65534; ++i) {
    text += (i % 100 == 0 ? "\nrole n" : " n") + std::to_string(i);
  }
  text += "\n";
  MustLoad(text);
  // Codes count from 0, so the last of 65534 names gets 65533 (0xFFFD), just below the two
  // reserved values.
  EXPECT_EQ(CodeOf("n65533"), 65533);
  EXPECT_EQ(GetCounts().roles, 65534u);

  const Status status = LoadText(text + "concept extra\n", "t.kb");
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message,
            "t.kb:658:9: too many names, expected at most 65534 concepts and "
            "roles (16-bit codes; 0xFFFE and 0xFFFF are never given)");
}

TEST(LoaderTest, UnreadableFilesNameTheFile) {
  const Status directory = LoadFile(TAVRIN_KB_TEST_DATA);
  EXPECT_FALSE(directory.ok);
  EXPECT_EQ(directory.message, std::string(TAVRIN_KB_TEST_DATA) +
                                   ": a directory, expected a regular file");

  const Status status = LoadFile("/nonexistent/kb.txt");
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message,
            "/nonexistent/kb.txt: cannot open the file (No such file or "
            "directory)");
}

TEST(LoaderTest, LoadsTheSmallFixtureFile) {
  const Status status = LoadFile(TAVRIN_KB_TEST_DATA "/small.kb");
  // Stops here on failure, because the counts below would then describe something other than the
  // fixture.
  ASSERT_TRUE(status.ok) << status.message;
  const Counts counts = GetCounts();
  EXPECT_EQ(counts.roles, 6u);
  EXPECT_EQ(counts.concepts, 13u);
  EXPECT_EQ(counts.entries, 13u);
  EXPECT_EQ(counts.words, 13u);
  EXPECT_EQ(counts.frames, 2u);
  EXPECT_EQ(counts.synonym_groups, 2u);
  EXPECT_EQ(counts.antonym_pairs, 2u);
  EXPECT_EQ(counts.converse_pairs, 2u);
  EXPECT_TRUE(LoadWarnings().empty());
}

// The example of docs/kb-format.md loads and means what the text around it
// says.
TEST(LoaderTest, TheDocumentedExampleLoads) {
  std::ifstream in(TAVRIN_KB_FORMAT_DOC);
  const std::string doc((std::istreambuf_iterator<char>(in)),
                        std::istreambuf_iterator<char>());
  const std::string start = "## Example\n\n```\n";
  // A document that could not be opened reads as empty, so it also fails here, at the missing
  // heading.
  const std::size_t begin = doc.find(start);
  ASSERT_NE(begin, std::string::npos);
  // The search starts past the opening fence, which is part of `start`; otherwise it would find
  // that fence instead of the closing one.
  const std::size_t end = doc.find("```", begin + start.size());
  ASSERT_NE(end, std::string::npos);
  MustLoad(doc.substr(begin + start.size(), end - begin - start.size()));
  EXPECT_EQ(FindEntries("bank").size(), 2u);
  EXPECT_EQ(SynonymGroups().size(), 2u);
  EXPECT_EQ(AntonymPairs().size(), 2u);
  EXPECT_EQ(ConversePairs().size(), 1u);
  EXPECT_EQ(DefinitionText(FindEntries("purchase")[0]),
            "event (agent: human &n1, CoEvent: buy (agent: human *n1))");
}

TEST(LoaderTest, NotationDetails) {
  // Forward references, a tree over several lines with comments, quoted
  // names with escapes, CRLF line ends and a byte-order mark.
  MustLoad(
      "\xEF\xBB\xBF"
      "entry w n = \"a \\\"b\\\\\" (r: c,  # first child\r\n"
      "                 c)\r\n"
      "role r\r\n"
      "concept \"a \\\"b\\\\\"\r\n"
      "concept c : \"a \\\"b\\\\\"\r\n");
  EXPECT_EQ(CodeOf("a \"b\\"), 1);
  EXPECT_EQ(NameOf(1), "a \"b\\");
  // The text is rebuilt from the tree: comment and line break are gone, while the name that needs
  // quotes gets them, escaped again.
  EXPECT_EQ(DefinitionText(0), "\"a \\\"b\\\\\" (r: c, c)");
}

TEST(LoaderTest, NameWithoutGbkFormLoadsWithAWarning) {
  // U+0151 and U+1F600 have no GBK form; U+5426 has.
  MustLoad(
      "concept \xc5\x91\nconcept \xf0\x9f\x98\x80\nconcept \xe5\x90\xa6"
      "\nentry w n = \xc5\x91\n");
  ASSERT_EQ(LoadWarnings().size(), 2u);
  EXPECT_EQ(LoadWarnings()[0],
            "t.kb:1:9: warning: concept '\xc5\x91' cannot be written in "
            "GBK, so it cannot be looked up by name");
  // The first 19 bytes are the position and "warning: ", enough to show that the second concept is
  // the one reported.
  EXPECT_EQ(LoadWarnings()[1].substr(0, 19), "t.kb:2:9: warning: ");
  CTAVRIN_API_DIC dic;
  EXPECT_EQ(dic.Get_DEF(0)->Node[0].Sememe, 0);  // still usable in entries
  // The file gives this name in UTF-8, but the lookup takes GBK, where U+5426 is B7 F1. Its code
  // is 2 because the two concepts without a GBK form still hold 0 and 1.
  char fou[] = "\xb7\xf1";
  CTAVRIN_API_TAX tax;
  EXPECT_EQ(tax.Get_Sememe_Code(fou), 2);
}

}  // namespace
}  // namespace tavrin::kb
