// The generator's output text and its command line. That the output loads
// is checked with the knowledge-base library itself.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "generator_cli.h"
#include "gtest/gtest.h"
#include "kb_generator.h"
#include "scratch_dir.h"
#include "tool_run.h"

namespace tavrin::tools {
namespace {

using GeneratorRun = tavrin::testing::ToolRun;

// Runs the generator's command line in the test process through RunTool. The tests read the exit
// status from status and the two output streams from out and err.
GeneratorRun Generate(const std::vector<std::string>& args) {
  return tavrin::testing::RunTool(RunKbGenerate, args);
}

// Returns the matching lines in text order. The twin test relies on that order to find a twin's
// source on the line before it.
std::vector<std::string> LinesStartingWith(const std::string& text,
                                           const std::string& keyword) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The space after the keyword keeps a longer word with the same beginning from matching, and
    // rfind from position 0 tests the line start only. So the " synonyms N" inside the counts line
    // is not taken for a synonyms line.
    if (line.rfind(keyword + " ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// Nodes of the tree on an entry line: the root, one more for every opened
// child list and one for every further sibling.
int NodesOfEntry(const std::string& line) {
  // The line must contain " = ", as entry and frame lines do. The 3 skips that separator, and the
  // word or concept name in front of it is not counted.
  const std::string tree = line.substr(line.find(" = ") + 3);
  // For "a (r: b, s: c (t: d))" there are two opening brackets and one comma, so the result is 1 +
  // 2 + 1 = 4 nodes.
  return 1 + static_cast<int>(std::count(tree.begin(), tree.end(), '(') +
                              std::count(tree.begin(), tree.end(), ','));
}

// Longest hypernym path (in concepts) of the taxonomy in the text.
int LongestPath(const std::string& text) {
  // Maps each concept to its parent, with an empty string for a root. The map is filled completely
  // before any path is walked, so the order of the concept lines does not matter.
  std::map<std::string, std::string> hypernym;
  for (const std::string& line : LinesStartingWith(text, "concept")) {
    std::istringstream words(line);
    std::string keyword, name, colon, parent;
    // A root's line ends after the name, so these last two reads fail and leave colon empty. The
    // next line then stores the concept as a root.
    words >> keyword >> name >> colon >> parent;
    hypernym[name] = colon == ":" ? parent : "";
  }
  int longest = 0;
  for (const auto& [name, parent] : hypernym) {
    int length = 1;
    // Climbs from the parent until the empty string of a root. With c under b and b under the root
    // a, c counts 1, then b and a, which gives 3. A parent without a concept line of its own makes
    // at() throw, which fails the test.
    for (std::string up = parent; !up.empty(); up = hypernym.at(up)) ++length;
    longest = std::max(longest, length);
  }
  return longest;
}

// Switches off the entries whose size does not follow the node options: a negated twin has one
// node more than its source, and a pair member has the root alone. Either could fall outside the
// range a size test expects.
const std::vector<std::string> kNoSpecialEntries = {"--negation-share", "0",
                                                    "--pair-share", "0"};

// Takes base by value, so the caller's list stays as it was and can be used again for another run.
std::vector<std::string> With(std::vector<std::string> base,
                              const std::vector<std::string>& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

TEST(KbGenerateTest, SameOptionsGiveSameBytesAndSeedsDiffer) {
  const std::vector<std::string> args = {"--entries", "500", "--concepts",
                                         "300"};
  const GeneratorRun first = Generate(args);
  const GeneratorRun second = Generate(args);
  const GeneratorRun other = Generate(With(args, {"--seed", "2"}));
  // Checked before the outputs are compared, because two failed runs with empty output would also
  // be equal.
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, second.out);
  EXPECT_NE(first.out, other.out);
}

TEST(KbGenerateTest, WritesRequestedEntriesConceptsAndRelations) {
  const GeneratorRun run =
      Generate({"--entries", "3000", "--concepts", "400", "--roles", "5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(LinesStartingWith(run.out, "entry").size(), 3000u);
  // The negation concept comes on top of the requested ones.
  EXPECT_EQ(LinesStartingWith(run.out, "concept").size(), 401u);
  // The newline right after the name also checks that the negation concept has no parent, which
  // makes it a root.
  EXPECT_NE(run.out.find("concept neg|\xE5\x90\xA6\n"), std::string::npos);
  // Default shares make every kind of line and reference appear.
  EXPECT_FALSE(LinesStartingWith(run.out, "synonyms").empty());
  EXPECT_FALSE(LinesStartingWith(run.out, "antonyms").empty());
  EXPECT_FALSE(LinesStartingWith(run.out, "converses").empty());
  EXPECT_FALSE(LinesStartingWith(run.out, "frame").empty());
  EXPECT_NE(run.out.find("CoEvent: "), std::string::npos);
  EXPECT_NE(run.out.find("MaterialOf: "), std::string::npos);
  EXPECT_NE(run.out.find("adjunct: neg|"), std::string::npos);
  EXPECT_NE(run.out.find(" &x"), std::string::npos);
  // The second sense of a word, written as wN@2. It can be named only where a word has at least
  // two entries.
  EXPECT_NE(run.out.find("@2"), std::string::npos);
}

TEST(KbGenerateTest, PairMembersAreRootOnly) {
  // With --min-nodes 2 an ordinary definition cannot be the root alone, so counting the entries of
  // one node counts the pair members.
  const GeneratorRun run = Generate({"--entries", "2000", "--pair-share", "0.2",
                                     "--min-nodes", "2", "--mean-nodes", "4"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto entries = LinesStartingWith(run.out, "entry");
  const int root_only = static_cast<int>(std::count_if(
      entries.begin(), entries.end(),
      [](const std::string& line) { return NodesOfEntry(line) == 1; }));
  const int pairs =
      static_cast<int>(LinesStartingWith(run.out, "antonyms").size() +
                       LinesStartingWith(run.out, "converses").size());
  // Without any pair the comparison below could hold as 0 == 0 and prove nothing. Each relation
  // line accounts for two entries, so 10 lines call for 20 root-only entries.
  ASSERT_GT(pairs, 0);
  // Nothing else is this small with at least two nodes per definition.
  EXPECT_EQ(root_only, 2 * pairs);
}

TEST(KbGenerateTest, DefinitionSizesFollowTheDistribution) {
  struct Case {
    std::vector<std::string> args;
    // The smallest and the largest size that must really occur among the entries, not just bounds
    // they have to respect.
    int low, high;
  };
  const Case cases[] = {
      {{"--nodes", "1"}, 1, 1},
      {{"--nodes", "17"}, 17, 17},
      {{"--nodes", "64"}, 64, 64},
      {{"--nodes-dist", "uniform", "--min-nodes", "3", "--max-nodes", "9"},
       3,
       9},
      {{"--min-nodes", "2", "--max-nodes", "12", "--mean-nodes", "5"}, 2, 12},
  };
  for (const Case& c : cases) {
    // The second argument tells the cases apart in a failure message: 1, 17, 64, uniform and 2.
    SCOPED_TRACE(c.args[1]);
    const GeneratorRun run =
        Generate(With(With({"--entries", "400"}, kNoSpecialEntries), c.args));
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<int> sizes;
    for (const std::string& line : LinesStartingWith(run.out, "entry")) {
      sizes.push_back(NodesOfEntry(line));
    }
    // Must stop the test on a wrong count, since min_element and max_element on an empty list
    // return an end iterator that may not be dereferenced.
    ASSERT_EQ(sizes.size(), 400u);
    // Equality needs an entry at each end of the range. For uniform sizes 3 to 9 there are seven
    // values, so 400 entries give each about 57 chances.
    EXPECT_EQ(*std::min_element(sizes.begin(), sizes.end()), c.low);
    EXPECT_EQ(*std::max_element(sizes.begin(), sizes.end()), c.high);
  }
}

// Drops the word in front of " = ", so that a twin and its source can be compared by their
// definitions alone.
std::string TreeOf(const std::string& entry_line) {
  return entry_line.substr(entry_line.find(" = ") + 3);
}

TEST(KbGenerateTest, NegatedTwinIsItsSourcePlusOneNode) {
  const GeneratorRun run =
      Generate({"--entries", "400", "--negation-share", "0.5",
                "--synonym-share", "0", "--pair-share", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto entries = LinesStartingWith(run.out, "entry");
  const std::string negation = "adjunct: neg|\xE5\x90\xA6";
  int twins = 0;
  // Starts at 1 because each twin is compared with the entry directly before it.
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].find(negation) == std::string::npos) continue;
    ++twins;
    // The negation node is the root's last child.
    const std::string source = TreeOf(entries[i - 1]);
    // If the source ends in a bracket, that bracket closes the root's child list, so the new node
    // goes in just before it: "a (r: b (s: c))" becomes "a (r: b (s: c), adjunct: ...)". A source
    // that is the root alone gets a new list, "a (adjunct: ...)".
    const std::string expected =
        source.back() == ')'
            ? source.substr(0, source.size() - 1) + ", " + negation + ")"
            : source + " (" + negation + ")";
    EXPECT_EQ(TreeOf(entries[i]), expected);
  }
  // Guards against a loop that finds no negation node and so passes without comparing anything.
  EXPECT_GT(twins, 50);
}

// A relation names a word of several senses as wN@K and a word of one sense
// as wN alone, as the knowledge-base format writes them.
TEST(KbGenerateTest, RelationsNameASenseOnlyOfWordsWithSeveral) {
  const GeneratorRun run =
      Generate({"--entries", "3000", "--synonym-share", "0.1", "--pair-share",
                "0.1", "--sense-share", "0.3"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Counts the entry lines of each word. One line is one sense, so the count is also the highest K
  // that wN@K may use.
  std::map<std::string, int> senses;
  for (const std::string& line : LinesStartingWith(run.out, "entry")) {
    std::istringstream words(line);
    std::string keyword, word;
    words >> keyword >> word;
    ++senses[word];
  }
  int with_sense = 0, alone = 0;
  for (const char* keyword : {"synonyms", "antonyms", "converses"}) {
    for (const std::string& line : LinesStartingWith(run.out, keyword)) {
      std::istringstream members(line.substr(line.find(' ') + 1));
      for (std::string member; members >> member;) {
        const std::size_t at = member.find('@');
        // When there is no '@', at is npos and substr returns the whole member.
        const std::string word = member.substr(0, at);
        // Has to come before senses[word] is read, because operator[] would add an unknown word
        // with a count of 0.
        ASSERT_EQ(senses.count(word), 1u) << line;
        if (at == std::string::npos) {
          EXPECT_EQ(senses[word], 1) << member << " in " << line;
          ++alone;
        } else {
          const int sense = std::stoi(member.substr(at + 1));
          // A word with three entries may appear as @1, @2 or @3. A word with one entry must not
          // carry a number at all.
          EXPECT_GT(senses[word], 1) << member << " in " << line;
          EXPECT_GE(sense, 1) << member;
          EXPECT_LE(sense, senses[word]) << member;
          ++with_sense;
        }
      }
    }
  }
  // Both ways of writing a member must turn up often enough, or one branch above could go
  // untested.
  EXPECT_GT(with_sense, 20);
  EXPECT_GT(alone, 20);
}

// Depth counts concepts and includes the root, so at depth 1 no concept may have a parent.
// Comparing for equality catches chains that are too short as well as too long.
TEST(KbGenerateTest, TaxonomyReachesTheRequestedDepthAndNoFurther) {
  for (const char* depth : {"1", "2", "12", "31"}) {
    SCOPED_TRACE(depth);
    const GeneratorRun run =
        Generate({"--entries", "10", "--concepts", "500", "--depth", depth});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LongestPath(run.out), std::stoi(depth));
  }
}

// Every root concept has a frame, the share of the others that have one
// follows --frame-share, and a frame is its concept with up to three
// children, each number of children occurring.
TEST(KbGenerateTest, FramesFollowTheShareAndTheirSizes) {
  for (const char* share : {"0", "0.3", "1"}) {
    SCOPED_TRACE(share);
    const GeneratorRun run = Generate({"--entries", "10", "--concepts", "3000",
                                       "--frame-share", share});
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, bool> is_root;
    for (const std::string& line : LinesStartingWith(run.out, "concept")) {
      // The name starts after the 8 characters of "concept ". On a line with no further space find
      // returns npos, and the huge length that results makes substr take the rest of the line.
      const std::string name = line.substr(8, line.find(' ', 8) - 8);
      is_root[name] = line.find(" : ") == std::string::npos;
    }
    int roots = 0, others = 0, root_frames = 0, other_frames = 0;
    // The conditional picks one of the two counters itself, not a copy of its value, so the
    // increment reaches the right one.
    for (const auto& entry : is_root) (entry.second ? roots : others)++;
    std::map<int, int> sizes;
    for (const std::string& line : LinesStartingWith(run.out, "frame")) {
      const std::string name = line.substr(6, line.find(' ', 6) - 6);
      // Checked first because is_root[name] below would otherwise add an unknown concept and count
      // it as one that is not a root.
      ASSERT_EQ(is_root.count(name), 1u) << line;
      (is_root[name] ? root_frames : other_frames)++;
      ++sizes[NodesOfEntry(line)];
    }
    // The negation concept is a root of its own, without a frame.
    EXPECT_EQ(root_frames, roots - 1);
    // Root concepts are left out on both sides, since they have a frame whatever the share. With
    // nearly 3,000 others, the tolerance of 0.03 allows about 90 frames more or fewer than asked
    // for.
    EXPECT_NEAR(static_cast<double>(other_frames) / others, std::stod(share),
                0.03);
    // Size 1 is the concept alone and size 4 the concept with three children. Smallest 1, largest
    // 4 and four different sizes together mean that 1, 2, 3 and 4 all occur.
    EXPECT_EQ(sizes.begin()->first, 1);
    EXPECT_EQ(sizes.rbegin()->first, 4);
    EXPECT_EQ(sizes.size(), 4u);
  }
}

TEST(KbGenerateTest, WritesToTheOutputFile) {
  const tavrin::testing::ScratchDir dir;
  const std::string path = (dir.path() / "kb_generate_test.kb").string();
  const GeneratorRun to_file = Generate({"--entries", "50", "-o", path});
  const GeneratorRun to_stdout = Generate({"--entries", "50"});
  ASSERT_EQ(to_file.status, 0) << to_file.err;
  // With -o the text goes to the file only. The file must then hold the same bytes that a run
  // without -o prints.
  EXPECT_TRUE(to_file.out.empty());
  EXPECT_EQ(tavrin::testing::ReadFile(path), to_stdout.out);

  const GeneratorRun unwritable =
      Generate({"--entries", "5", "-o", "/nonexistent-dir/x.kb"});
  // A file that cannot be written gives status 1, apart from the 2 for bad options, and the
  // message names the path.
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("/nonexistent-dir/x.kb"), std::string::npos);
}

// Each limit of the options, just past it (refused, with its reason) and at
// it (taken).
TEST(KbGenerateTest, OptionChecksNameTheLimitAndTakeItsBound) {
  using Edit = void (*)(KbGeneratorOptions&);
  const std::string depth = "depth must be 1 to 31";
  const std::string nodes_min = "min-nodes must be 1 to 64";
  const std::string nodes_max = "max-nodes must be min-nodes to 64";
  const std::string mean = "mean-nodes must lie between min-nodes and max-nodes";
  const std::string share = "shares must be 0 to 1";
  const std::string chains =
      "too few concepts for a chain of the given depth under every root";
  const struct {
    const char* name;
    // Changes a fresh set of default options, so a case sets only the fields it is about and those
    // that must move with them.
    Edit edit;
    std::string problem;
  } cases[] = {
      {"defaults", [](KbGeneratorOptions&) {}, ""},
      {"depth 0", [](KbGeneratorOptions& o) { o.depth = 0; }, depth},
      {"depth 1", [](KbGeneratorOptions& o) { o.depth = 1; }, ""},
      {"depth 31", [](KbGeneratorOptions& o) { o.depth = 31; }, ""},
      {"depth 32", [](KbGeneratorOptions& o) { o.depth = 32; }, depth},
      {"no root", [](KbGeneratorOptions& o) { o.roots = 0; },
       "there must be at least one root"},
      {"fewer concepts than roots",
       [](KbGeneratorOptions& o) { o.roots = 4, o.concepts = 3, o.depth = 1; },
       "there must be at least as many concepts as roots"},
      {"one concept per root", [](KbGeneratorOptions& o) {
         // Depth 1 makes each root a complete chain, so four concepts are enough for four roots.
         o.roots = 4, o.concepts = 4, o.depth = 1; }, ""},
      {"one concept short of the chains",
       [](KbGeneratorOptions& o) { o.concepts = 4 * 12 - 1; }, chains},
      {"concepts for the chains exactly",
       [](KbGeneratorOptions& o) { o.concepts = 4 * 12; }, ""},
      // Concepts, the negation concept, 13 library roles and the extra ones.
      {"65,534 names", [](KbGeneratorOptions& o) {
         // This gives 65,500 concepts; with 1 + 13 + 20 other names the sum is exactly 65,534.
         o.concepts = 65534 - 1 - 13 - 20; }, ""},
      {"65,535 names", [](KbGeneratorOptions& o) {
         o.concepts = 65534 - 1 - 13 - 20 + 1; },
       "more than 65,534 concept and role names"},
      {"min-nodes 0", [](KbGeneratorOptions& o) { o.min_nodes = 0; }, nodes_min},
      {"min-nodes 65", [](KbGeneratorOptions& o) {
         // The maximum of 65 is over its limit too, yet the message for min-nodes is expected, so
         // that check has to come first.
         o.min_nodes = 65, o.max_nodes = 65; }, nodes_min},
      {"min and max 64", [](KbGeneratorOptions& o) {
         // The mean moves as well, because it must lie between the two bounds and both are 64
         // here.
         o.min_nodes = 64, o.max_nodes = 64, o.mean_nodes = 64; }, ""},
      {"max-nodes 65", [](KbGeneratorOptions& o) { o.max_nodes = 65; }, nodes_max},
      {"max below min", [](KbGeneratorOptions& o) {
         // A mean of 4.5 is below the minimum of 5, so it breaks a rule too. Expecting the
         // max-nodes message fixes the order of the two checks.
         o.min_nodes = 5, o.max_nodes = 4, o.mean_nodes = 4.5; }, nodes_max},
      {"max equal to min", [](KbGeneratorOptions& o) {
         o.min_nodes = 5, o.max_nodes = 5, o.mean_nodes = 5; }, ""},
      {"mean at min", [](KbGeneratorOptions& o) { o.mean_nodes = 1; }, ""},
      {"mean at max", [](KbGeneratorOptions& o) { o.mean_nodes = 64; }, ""},
      {"mean below min", [](KbGeneratorOptions& o) { o.mean_nodes = 0.99; }, mean},
      {"mean above max", [](KbGeneratorOptions& o) { o.mean_nodes = 64.01; }, mean},
      {"mean ignored when uniform", [](KbGeneratorOptions& o) {
         // Uniform sizes need no mean, so even 80, above the largest size, is accepted.
         o.node_distribution = NodeCountDistribution::kUniform;
         o.mean_nodes = 80; }, ""},
      {"shares at 0 and 1", [](KbGeneratorOptions& o) {
         o.frame_share = 0, o.event_share = 1, o.link_share = 0, o.sense_share = 1,
         o.synonym_share = 0, o.negation_share = 1, o.pair_share = 0; }, ""},
      {"frame share", [](KbGeneratorOptions& o) { o.frame_share = -0.01; }, share},
      {"event share", [](KbGeneratorOptions& o) { o.event_share = 1.01; }, share},
      {"link share", [](KbGeneratorOptions& o) { o.link_share = 2; }, share},
      {"sense share", [](KbGeneratorOptions& o) { o.sense_share = -1; }, share},
      {"synonym share", [](KbGeneratorOptions& o) { o.synonym_share = 1.5; }, share},
      {"negation share", [](KbGeneratorOptions& o) { o.negation_share = -0.5; }, share},
      {"pair share", [](KbGeneratorOptions& o) { o.pair_share = 1.0001; }, share},
  };
  for (const auto& c : cases) {
    KbGeneratorOptions options;
    // An empty problem stands for accepted options. The comparison is with the full text, so
    // rewording a message means changing it here too.
    c.edit(options);
    EXPECT_EQ(CheckKbGeneratorOptions(options), c.problem) << c.name;
  }
}

TEST(KbGenerateTest, RejectsBadOptionsWithUsageStatus) {
  // Besides values out of range, the list has input that lenient number parsing lets through:
  // trailing letters, a leading space, hexadecimal and a number beyond 32 bits. The "nan" case
  // matters because every ordered comparison with it is false, so a test for below 0 or above 1
  // would miss it.
  const std::vector<std::vector<std::string>> bad = {
      {"--entries", "-1"},
      {"--entries", "12x"},
      {"--entries", "99999999999"},
      {"--depth", "0"},
      {"--depth", "32"},
      {"--concepts", "70000"},
      {"--concepts", "5", "--depth", "12"},
      {"--nodes", "0"},
      {"--nodes", "65"},
      {"--min-nodes", "5", "--max-nodes", "4"},
      {"--mean-nodes", "80"},
      {"--pair-share", "1.5"},
      {"--event-share", "nan"},
      {"--nodes-dist", "normal"},
      {"--frobnicate", "1"},
      {"--entries"},
      {"--entries", " 12"},
      {"--mean-nodes", "0x10"},
      {"stray"},
  };
  for (const auto& args : bad) {
    // Some cases consist of a single argument, so args[1] may be read only after the size check.
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    const GeneratorRun run = Generate(args);
    EXPECT_EQ(run.status, 2);
    // Refused options must leave standard output empty, so that no partial knowledge base reaches
    // a reader of it.
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err.rfind("tavrin-kb-generate: error: ", 0), 0u) << run.err;
    // The newline in front requires the hint to stand on a line of its own after the error
    // message.
    EXPECT_NE(run.err.find("\ntry 'tavrin-kb-generate --help'\n"),
              std::string::npos)
        << run.err;
  }
  // Asking for help is not an error: the status is 0 and the usage text goes to standard output.
  const GeneratorRun help = Generate({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: tavrin-kb-generate"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::tools
