// Parsing in pieces on several threads: wherever the pieces are cut, the
// same knowledge base as one pass, byte for byte in its image, or the same
// first fault with the same message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bad_kb_files.h"
#include "image.h"
#include "kb_generator.h"
#include "knowledge_base.h"
#include "parser.h"

namespace tavrin::kb {
namespace {

struct Outcome {
  std::string image;  // of what was read; empty when the text was refused
  std::vector<std::string> warnings;
  std::string error;
  std::size_t pieces_joined = 0;
  std::size_t trees_shared = 0;
};

Outcome Parse(std::string_view text, std::size_t pieces, bool at_any_line) {
  parsing::Parser parser(text, "t.kb");
  parser.SetPieces(pieces, at_any_line);
  Outcome outcome;
  const std::unique_ptr<KnowledgeBase> kb = parser.Run(&outcome.error);
  outcome.pieces_joined = parser.PiecesJoined();
  outcome.trees_shared = parser.TreesShared();
  if (kb != nullptr) {
    outcome.image = ImageOf(*kb);
    outcome.warnings = kb->warnings;
  }
  return outcome;
}

// Parses `text` in 2 to `most` pieces, cut before any line and before lines
// that start with a keyword, and expects what one pass gives. Returns that,
// and in `*joined` how many of those parses were joined from pieces rather
// than read again in one pass, in `*shared` how many trees the joined ones
// shared in all.
Outcome ExpectPiecesReadAsOnePass(std::string_view text, std::size_t most,
                                  std::size_t* joined = nullptr,
                                  std::size_t* shared = nullptr) {
  const Outcome one = Parse(text, 1, false);
  EXPECT_EQ(one.pieces_joined, 0u);
  EXPECT_EQ(one.trees_shared, 0u);
  if (joined != nullptr) *joined = 0;
  if (shared != nullptr) *shared = 0;
  for (std::size_t pieces = 2; pieces <= most; ++pieces) {
    for (const bool at_any_line : {true, false}) {
      SCOPED_TRACE(std::to_string(pieces) + " pieces, cut " +
                   (at_any_line ? "at any line" : "at keyword lines"));
      const Outcome in_pieces = Parse(text, pieces, at_any_line);
      EXPECT_EQ(in_pieces.error, one.error);
      // Not EXPECT_EQ: an image is too large to print usefully.
      EXPECT_TRUE(in_pieces.image == one.image)
          << "images differ: " << in_pieces.image.size() << " bytes against "
          << one.image.size();
      EXPECT_EQ(in_pieces.warnings, one.warnings);
      if (joined != nullptr && in_pieces.pieces_joined > 1) ++*joined;
      if (shared != nullptr) *shared += in_pieces.trees_shared;
    }
  }
  return one;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t LineCount(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
         1;
}

// What a file may hold that crosses pieces: names used before their
// declaration and declared in another piece, quoted words with escapes
// (held by a piece's lexer), a tree over three lines whose middle line
// starts like an entry line, comments, CR LF line ends, a byte-order mark,
// the counts line, the separator, forms and suffixes, frames and all three
// relations, senses with their gloss words and links.
constexpr char kEverything[] =
    "\xEF\xBB\xBF"
    "counts entries 8 synonyms 1 antonyms 1 converses 1\r\n"
    "separator _\n"
    "role agent patient entry\n"
    "entry dog n = animal (agent: human)  # before animal is declared\n"
    "concept entity\n"
    "concept animal : entity\r\n"
    "entry \"say \\\"hi\\\"\" v = event (agent: human,\n"
    "entry : animal,\n"
    "  patient: thing)\n"
    "concept human : animal\n"
    "entry hound n = animal (agent: human)\n"
    "frame animal = animal (agent: entity)\n"
    "concept event : entity\n"
    "concept thing : entity\n"
    "entry buy v = event (agent: human &a, patient: thing (agent: human *a))\n"
    "entry sell v = event (agent: human, patient: thing)\n"
    "entry big a = thing\n"
    "entry small a = thing (patient: entity)\n"
    "entry Big_Dog n = animal\n"
    "concept \"neg|\xE5\x90\xA6\" : entity\n"
    "synonyms dog hound\n"
    "antonyms big small\n"
    "converses buy sell\n"
    "form n dogs = dog\n"
    "suffix v s =\n"
    "sense hound dog.n.01 \"a \\\"tame\\\" animal\" \"the dog barked\"\n"
    "sense big big.a.01 large\nsense small small.a.01\n"
    "glosswords big.a.01 dog Big_Dog\n"
    "link antonym big.a.01 small.a.01\nlink kind dog.n.01 big.a.01\n"
    "end\n";

TEST(PieceParseTest, SoundFilesReadAsInOnePass) {
  {
    SCOPED_TRACE("every kind of line");
    std::size_t joined;
    const Outcome one = ExpectPiecesReadAsOnePass(
        kEverything, LineCount(kEverything) + 1, &joined);
    EXPECT_EQ(one.error, "");
    // Cuts inside the tree over three lines send the text to one pass;
    // with few pieces, some fall elsewhere.
    EXPECT_GT(joined, 0u);
  }
  for (const char* path : {TAVRIN_SAMPLE_KB, TAVRIN_KB_TEST_DATA "/small.kb"}) {
    SCOPED_TRACE(path);
    std::size_t joined;
    const Outcome one = ExpectPiecesReadAsOnePass(ReadFile(path), 12, &joined);
    EXPECT_EQ(one.error, "");
    EXPECT_GT(joined, 0u);
  }
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("generated, seed " + std::to_string(seed));
    tools::KbGeneratorOptions options;
    options.entries = 3000;
    options.concepts = 600;
    options.seed = seed;
    std::ostringstream text;
    ASSERT_TRUE(tools::GenerateKb(options, text));
    std::size_t joined;
    const Outcome one = ExpectPiecesReadAsOnePass(text.str(), 9, &joined);
    EXPECT_EQ(one.error, "");
    // Generated trees stand on one line each: every cut joins.
    EXPECT_EQ(joined, 2u * 8u);
  }
}

TEST(PieceParseTest, LoaderCorpusReadsAsInOnePass) {
  // Sound and unsound texts alike: whichever one pass makes of them.
  std::size_t files = 0;
  for (const auto& file :
       std::filesystem::directory_iterator(TAVRIN_LOADER_CORPUS)) {
    SCOPED_TRACE(file.path().string());
    const std::string text = ReadFile(file.path());
    ExpectPiecesReadAsOnePass(text, std::min<std::size_t>(LineCount(text) + 1,
                                                          12));
    ++files;
  }
  EXPECT_GT(files, 0u);
}

TEST(PieceParseTest, FaultsAreNamedAsOnePassNamesThem) {
  for (const testing::BadFile& c : testing::BadFiles()) {
    SCOPED_TRACE(c.name);
    const Outcome one =
        ExpectPiecesReadAsOnePass(c.text, LineCount(c.text) + 1);
    EXPECT_EQ(one.error, c.message);
  }
  // Faults of lines far apart, which pieces see apart.
  std::string filler;
  for (int i = 0; i < 40; ++i) {
    filler += "entry w" + std::to_string(i) + " n = a\n";
  }
  const std::string far_apart[] = {
      "concept a\n" + filler + "concept a\n",
      "concept a\n" + filler + "role a\n",
      "role r\n" + filler + "entry x n = r\nconcept a\n",
      "concept a\nentry x n = a (b: a)\n" + filler + "concept b\n",
      "separator _\nconcept a\n" + filler + "separator -\n",
      "concept a\n" + filler + "counts entries 40\n",
      "counts entries 40\nconcept a\n" + filler,
      "concept a\nend\n" + filler,
      "concept a : b\n" + filler + "concept b : a\n",
      "concept a\n" + filler + "frame a = a\n" + filler + "frame a = a\n",
      "concept a\n" + filler + "synonyms w1 w2\n" + filler +
          "synonyms w3 w1\n",
  };
  for (const std::string& text : far_apart) {
    SCOPED_TRACE(text.substr(0, 24));
    const Outcome one = ExpectPiecesReadAsOnePass(text, 9);
    EXPECT_NE(one.error, "");
  }
}

TEST(PieceParseTest, RepeatedDefinitionsShareTheFirstTreeAsOnePassReadsThem) {
  // Entries whose definitions are spelt alike, in the same piece and in
  // pieces apart, between lines of other kinds: a tree with a label and a
  // link, nested runs, a name outside ASCII, blanks before the line end.
  const std::string declarations =
      "role agent patient\nconcept thing\nconcept animal : thing\n"
      "concept \xE7\x8B\x97 : animal\nconcept event : thing\n";
  const char* const definitions[] = {
      "event (agent: animal &a, patient: thing (agent: animal *a))",
      "animal (agent: \xE7\x8B\x97 (patient: thing))  ",
      "thing",
      "\xE7\x8B\x97",
  };
  std::string sound = declarations;
  for (int i = 0; i < 40; ++i) {
    sound += "entry w" + std::to_string(i % 13) + " n = " +
             definitions[(i * 7) % 4] + "\n";
    if (i == 9) sound += "frame animal = animal (agent: thing)\n";
    if (i == 27) sound += "synonyms w1@1 w2@1\nframe event = event\n";
  }
  {
    SCOPED_TRACE("sound");
    std::size_t joined, shared;
    const Outcome one = ExpectPiecesReadAsOnePass(sound, 12, &joined, &shared);
    EXPECT_EQ(one.error, "");
    EXPECT_GT(joined, 0u);
    EXPECT_GT(shared, joined);
  }
  std::string filler;
  for (int i = 0; i < 30; ++i) {
    filler += "entry f" + std::to_string(i) + " n = thing (agent: thing)\n";
  }
  std::string too_large = "thing (agent: thing";
  for (int i = 0; i < 64; ++i) too_large += ", agent: thing";
  too_large += ")\n";
  // Repeats whose first tree does not stand alone on its line, or whose
  // names or size go wrong: one pass decides, as it would without sharing.
  const std::string cases[] = {
      // A first tree over two lines, later whole again, or its first line
      // alone.
      declarations + "entry a n = thing (agent: thing,\n  patient: thing)\n" +
          filler + "entry b n = thing (agent: thing,\n  patient: thing)\n" +
          filler,
      declarations + "entry a n = thing (agent: thing,\n  patient: thing)\n" +
          filler + "entry b n = thing (agent: thing,\nentry c n = thing\n",
      // An undeclared name met first in a repeated definition.
      declarations + filler + "entry g n = ghost (agent: thing)\n" + filler +
          "entry h n = ghost (agent: thing)\n",
      // A name used as a role in a repeated definition and declared a
      // concept between the first and a repeat.
      declarations + "entry r n = thing (q: thing)\n" + filler +
          "concept q\n" + filler + "entry s n = thing (q: thing)\n",
      // A definition of more than 64 nodes, repeated.
      declarations + "entry x n = " + too_large + filler + "entry y n = " +
          too_large,
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(declarations.size(), 48));
    const Outcome one = ExpectPiecesReadAsOnePass(text, 9);
    EXPECT_EQ(one.error.empty(), &text == &cases[0]) << one.error;
  }
}

TEST(PieceParseTest, TooManyNamesAcrossPieces) {
  // 65,534 names load; one more, in the last piece, is one too many.
  std::string text;
  for (int i = 0; i < 65534; ++i) {
    text += (i % 100 == 0 ? "\nrole n" : " n") + std::to_string(i);
  }
  text += "\n";
  std::size_t joined;
  EXPECT_EQ(ExpectPiecesReadAsOnePass(text, 4, &joined).error, "");
  // Joined in every case: the role lines start with a keyword, so the
  // default cuts fall between them as well as any-line cuts do.
  EXPECT_EQ(joined, 6u);
  text += "concept one_more\n";
  EXPECT_NE(ExpectPiecesReadAsOnePass(text, 4).error, "");
}

TEST(PieceParseTest, ALargeFileIsCutByItselfAndReadsAsInOnePass) {
  // Large enough that Run chooses pieces of its own where the machine has
  // several threads.
  tools::KbGeneratorOptions options;
  options.entries = 120000;
  options.concepts = 5000;
  std::ostringstream out;
  ASSERT_TRUE(tools::GenerateKb(options, out));
  const std::string text = out.str();
  ASSERT_GT(text.size(), std::size_t{8} << 20);
  const Outcome one = Parse(text, 1, false);
  ASSERT_EQ(one.error, "");
  const Outcome chosen = Parse(text, 0, false);
  EXPECT_EQ(chosen.error, "");
  if (std::thread::hardware_concurrency() > 1) {
    EXPECT_GT(chosen.pieces_joined, 1u);
  }
  EXPECT_TRUE(chosen.image == one.image);
  EXPECT_EQ(chosen.warnings, one.warnings);
}

}  // namespace
}  // namespace tavrin::kb
