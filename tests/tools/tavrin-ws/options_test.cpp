// Command-line parsing and the number parsers behind it.
#include "options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "usage.h"

namespace tavrin::tools::ws {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

using Args = std::vector<std::string>;

// Keeps the default weights summing to exactly 1. The parser tests below lean on it: with default
// tuning the highest --min-score accepted is 1.
TEST(TuningTest, DefaultsMakeAnEntryScoreExactlyOneAgainstItself) {
  // Equal main concepts and every node agreeing: the definition share is
  // (M * w_def * 2) / (2 * M) = w_def, then the class and frame weights and
  // the bonus are added in the order the score adds them.
  const Tuning t;
  // The count cancels out of the share. With the default w_def of 0.25 it is 7 * 0.25 * 2 / 14 =
  // 0.25, which leaves 0.75 for the class weight, the frame weight and the bonus together.
  const int nodes = 7;
  const double share =
      (nodes * static_cast<double>(t.w_def) * 2) / (nodes + nodes);
  // Floating-point addition depends on grouping, so the parentheses and the widening to double are
  // part of what is checked; regrouping the sum could change its last bit.
  const double self =
      share +
      ((static_cast<double>(t.w_class) + static_cast<double>(t.w_frame)) +
       static_cast<double>(t.bonus));
  // An exact comparison on purpose: a tolerance would let a self-score slightly off 1 pass.
  EXPECT_EQ(self, 1.0);
  // Matches the parser, which refuses an alpha of 0 or less.
  EXPECT_GT(t.alpha, 0.0f);
}

// One accepted line with the command and operands it must give; name only labels a failure.
struct GoodLine {
  const char* name;
  Args args;
  Command command;
  Args operands;
};

TEST(ParseArgumentsTest, AcceptsOptionsAnywhereInEitherSpelling) {
  // The rows vary where an option stands and how its value is attached. A lone "-" is an operand,
  // not an option, and after "--" even "-x" is a word. The value of --kb must not end up among the
  // operands, and pairs may have none at all.
  const GoodLine cases[] = {
      {"plain", {"sim", "a", "b"}, Command::kSim, {"a", "b"}},
      {"kb first",
       {"--kb", "x.kb", "sim", "a", "b"},
       Command::kSim,
       {"a", "b"}},
      {"kb after", {"sim", "a", "--kb=x.kb", "b"}, Command::kSim, {"a", "b"}},
      {"stdin", {"pairs", "-"}, Command::kPairs, {"-"}},
      {"no file", {"pairs", "-j4"}, Command::kPairs, {}},
      {"dash word", {"sim", "--", "-x", "b"}, Command::kSim, {"-x", "b"}},
      {"index", {"index"}, Command::kIndex, {}},
      {"info", {"info", "--kb", "x.kb"}, Command::kInfo, {}},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult r = ParseArguments(c.args);
    // On an error the remaining checks would say little, so the test stops here and prints the
    // parser's message.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.command, c.command);
    // Compares order as well as content, since the operands must stay as typed.
    EXPECT_THAT(r.options.operands, ElementsAreArray(c.operands));
    EXPECT_FALSE(r.options.help);
  }
}

TEST(ParseArgumentsTest, TakesValuesOfEveryOption) {
  // Mixes "--name value" with "--name=value", and number forms with a leading plus and an
  // exponent. Zero is a valid bonus, though not a valid alpha, and --kb is still read after the
  // operands.
  ParseResult r = ParseArguments(
      {"sim", "--alpha", "2", "--w-class=0.5", "--w-frame", "+0.25", "--w-def",
       "1e-1", "--bonus=0", "--all", "a", "b", "--kb", "k.kb"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.tuning.alpha, 2.0f);
  EXPECT_EQ(r.options.tuning.w_class, 0.5f);
  EXPECT_EQ(r.options.tuning.w_frame, 0.25f);
  // Exact equality with 0.1f holds only if the parsed text is rounded to the nearest float, as the
  // literal is.
  EXPECT_EQ(r.options.tuning.w_def, 0.1f);
  EXPECT_EQ(r.options.tuning.bonus, 0.0f);
  EXPECT_TRUE(r.options.all_senses);
  EXPECT_EQ(r.options.kb_path, "k.kb");

  // Short options take their value attached, as in -k3, or as the next argument, as in -j 2.
  r = ParseArguments({"neighbors", "w", "-k3", "-j", "2"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.top_k, 3u);
  EXPECT_EQ(r.options.jobs, 2u);
  // 1024 is the largest number of jobs accepted; 1025 is refused in the bad-number test.
  r = ParseArguments({"neighbors", "--top=12", "w", "--jobs=1024"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.top_k, 12u);
  EXPECT_EQ(r.options.jobs, 1024u);
  EXPECT_EQ(ParseArguments({"neighbors", "w"}).options.top_k, kDefaultTopK);
  // Zero stands for "not given" and cannot be confused with a typed value, because -j 0 is
  // refused.
  EXPECT_EQ(ParseArguments({"pairs"}).options.jobs, 0u);  // hardware threads

  r = ParseArguments({"eval", "d.tsv", "--out", "o.tsv"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.out_path, "o.tsv");
}

// Follows the sense rule through the four commands that take it here, with the option before,
// after and without operands.
TEST(ParseArgumentsTest, SensesNameTheRuleAndWithSelfIsForNeighbors) {
  // Not given: each command keeps its own rule.
  ParseResult r = ParseArguments({"neighbors", "w"});
  ASSERT_TRUE(r.ok()) << r.error;
  // An empty optional, rather than some default rule, is what lets a command tell that nothing was
  // asked for.
  EXPECT_FALSE(r.options.senses.has_value());
  EXPECT_FALSE(r.options.with_self);

  const struct {
    Args args;
    host::SenseRule rule;
  } cases[] = {
      {{"sim", "a", "b", "--senses", "max"}, host::SenseRule::kMax},
      {{"pairs", "--senses=first"}, host::SenseRule::kFirst},
      {{"eval", "d.tsv", "--senses", "ranked"}, host::SenseRule::kRanked},
      {{"--senses", "first", "neighbors", "w"}, host::SenseRule::kFirst},
      // The last one given counts.
      {{"sim", "a", "b", "--senses", "first", "--senses", "ranked"},
       host::SenseRule::kRanked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    r = ParseArguments(c.args);
    ASSERT_TRUE(r.ok()) << r.error;
    // The optional is dereferenced next, so it has to hold a value first.
    ASSERT_TRUE(r.options.senses.has_value());
    EXPECT_EQ(r.options.senses->rule, c.rule);
    // Choosing a rule leaves the decay at its default; --sense-decay is kept in a field of its
    // own.
    EXPECT_EQ(r.options.senses->decay, host::SenseChoice().decay);
  }

  r = ParseArguments({"neighbors", "w", "--with-self"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.with_self);
}

// Rule names must match exactly, capitals included. An empty value after "=" is a bad value, while
// a missing one at the end of the line is a different error, and a flag such as --with-self
// refuses a value altogether.
TEST(ParseArgumentsTest, RejectsUnknownSenseRulesAndMisplacedSenseOptions) {
  const struct {
    Args args;
    const char* message;
  } cases[] = {
      {{"sim", "a", "b", "--senses", "best"},
       "invalid value 'best' for --senses: expected weighted, max, first or ranked"},
      {{"sim", "a", "b", "--senses", "Max"},
       "invalid value 'Max' for --senses: expected weighted, max, first or ranked"},
      {{"neighbors", "w", "--senses="},
       "invalid value '' for --senses: expected weighted, max, first or ranked"},
      {{"sim", "a", "b", "--senses"}, "option --senses needs a value"},
      {{"rel", "a", "b", "--senses", "max"},
       "option --senses is not used by 'rel'"},
      {{"info", "--senses", "max"}, "option --senses is not used by 'info'"},
      {{"sim", "a", "b", "--with-self"},
       "option --with-self is not used by 'sim'"},
      {{"neighbors", "w", "--with-self=yes"},
       "option --with-self takes no value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // The error is compared in full with the expected text, so a change of wording or of the list
    // of rules shows up here.
    EXPECT_EQ(ParseArguments(c.args).error, c.message);
  }
}

// Asking for help succeeds on lines that would otherwise be refused: "bad" is no number for
// --alpha, and pairs takes at most one file, yet both lines parse.
TEST(ParseArgumentsTest, HelpWinsOverTheRestOfTheLine) {
  struct Case {
    Args args;
    // The command the help is about: the operand after help, or the command typed on the line, and
    // kNone when neither names one.
    Command topic;
  } cases[] = {
      {{"--help"}, Command::kNone},
      {{"-h"}, Command::kNone},
      {{"help"}, Command::kNone},
      {{"help", "eval"}, Command::kEval},
      {{"sim", "--help"}, Command::kSim},
      {{"sim", "--alpha", "bad", "-h"}, Command::kSim},
      {{"pairs", "a", "b", "c", "--help"}, Command::kPairs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ParseResult r = ParseArguments(c.args);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.help);
    EXPECT_EQ(r.options.help_topic, c.topic);
  }
}

TEST(ParseArgumentsTest, RejectsBadLinesWithAMessage) {
  // Covers commands, operand counts, option names and where options belong. A suggestion appears
  // only for a near miss: --bogus is close to --bonus, while --frobnicate gets none. For
  // --min-scor=0.5 the message quotes the whole argument but suggests the bare name. The limit for
  // --min-score depends on the tuning: raising w_def from 0.25 to 0.5 moves it from 1 to 1.25,
  // even when --w-def comes later on the line, so it has to be checked after the whole line is
  // read.
  struct Case {
    Args args;
    const char* message;
  } cases[] = {
      {{}, "no command given"},
      {{"--kb", "x.kb"}, "no command given"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"help", "bogus"}, "help: unknown command 'bogus'"},
      {{"help", "sim", "eval"}, "help expects at most one command name, got 2"},
      {{"sim", "a"}, "sim expects two words, got 1"},
      {{"sim", "a", "b", "c"}, "sim expects two words, got 3"},
      {{"neighbors"}, "neighbors expects one word, got 0"},
      {{"eval"}, "eval expects one dataset file, got 0"},
      {{"pairs", "x", "y"}, "pairs expects at most one file (or -), got 2"},
      {{"index", "x"}, "index expects no operands, got 1"},
      {{"sim", "a", "b", "--bogus"},
       "unknown option '--bogus'; did you mean '--bonus'?"},
      {{"sim", "a", "b", "--frobnicate"}, "unknown option '--frobnicate'"},
      {{"sim", "a", "b", "--explian"},
       "unknown option '--explian'; did you mean '--explain'?"},
      {{"neighbors", "a", "--min-scor=0.5"},
       "unknown option '--min-scor=0.5'; did you mean '--min-score'?"},
      {{"simm", "a", "b"}, "unknown command 'simm'; did you mean 'sim'?"},
      {{"neighbours", "a"},
       "unknown command 'neighbours'; did you mean 'neighbors'?"},
      {{"help", "evl"}, "help: unknown command 'evl'; did you mean 'eval'?"},
      {{"neighbors", "a", "--min-score", "2"},
       "invalid value '2' for --min-score: expected a number from 0 to 1 "
       "(the highest score under this tuning)"},
      {{"neighbors", "a", "--min-score=-0.1"},
       "invalid value '-0.1' for --min-score: expected a number from 0 to 1 "
       "(the highest score under this tuning)"},
      {{"neighbors", "a", "--min-score", "1.5", "--w-def", "0.5"},
       "invalid value '1.5' for --min-score: expected a number from 0 to "
       "1.25 (the highest score under this tuning)"},
      {{"sim", "a", "b", "-x"}, "unknown option '-x'"},
      {{"sim", "a", "b", "--alpha"}, "option --alpha needs a value"},
      {{"sim", "a", "b", "--all=yes"}, "option --all takes no value"},
      {{"sim", "a", "b", "--kb="}, "--kb needs a file name"},
      {{"sim", "a", "b", "-k", "3"}, "option -k is not used by 'sim'"},
      {{"info", "--alpha", "1"}, "option --alpha is not used by 'info'"},
      {{"rel", "a", "b", "-j", "2"}, "option -j is not used by 'rel'"},
      {{"sim", "a", "b", "--out", "o"}, "option --out is not used by 'sim'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ParseResult r = ParseArguments(c.args);
    // An accepted line leaves no such message, so this comparison also fails if the parser takes
    // one of these lines.
    EXPECT_EQ(r.error, c.message);
  }
}

TEST(ParseArgumentsTest, RejectsBadNumbersNamingTheOption) {
  // Each row is an option with its value and a part of the message. 1e-50 is above 0 but vanishes
  // as a float, hence "too small"; 1e39 lies beyond the largest float. A value may begin with a
  // dash, so -2 is read as the value of -j and then refused. The long row for -k has twenty
  // digits, more than 64 bits can hold, and must be refused rather than wrapped.
  struct Case {
    Args option;
    const char* message;
  } cases[] = {
      {{"--alpha", "abc"},
       "invalid value 'abc' for --alpha: expected a "
       "number greater than 0"},
      {{"--alpha", "0"}, "for --alpha: expected a number greater than 0"},
      {{"--alpha", "-1"}, "for --alpha: expected a number greater than 0"},
      {{"--alpha", "1e-50"}, "invalid value '1e-50' for --alpha: too small"},
      {{"--w-def", "-0.1"}, "for --w-def: expected a number of at least 0"},
      {{"--w-class", "nan"}, "invalid value 'nan' for --w-class"},
      {{"--w-frame", "inf"}, "invalid value 'inf' for --w-frame"},
      // The limit the message names is the one that holds: the largest float.
      {{"--bonus", "1e39"},
       "invalid value '1e39' for --bonus: expected a number of at most "
       "3.40282e+38 (the largest float)"},
      {{"--alpha", "1e100"}, "at most 3.40282e+38 (the largest float)"},
      {{"--bonus", "0.5x"}, "invalid value '0.5x' for --bonus"},
      {{"--bonus", ""}, "invalid value '' for --bonus"},
      {{"-j", "0"},
       "invalid value '0' for -j: expected a whole number from "
       "1 to 1024"},
      {{"-j", "1025"}, "invalid value '1025' for -j"},
      {{"-j", "-2"}, "invalid value '-2' for -j"},
      {{"--jobs=2.5"}, "invalid value '2.5' for --jobs"},
      {{"--engine", "fast"},
       "invalid value 'fast' for --engine: expected precomputed or library"},
      {{"-k", "0"}, "invalid value '0' for -k"},
      {{"-k", "99999999999999999999"}, "invalid value '99999999999999999999'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.option));
    // neighbors takes all the options in the table, so a row fails for its value and not because
    // the option is misplaced.
    Args args = {"neighbors", "w"};
    args.insert(args.end(), c.option.begin(), c.option.end());
    const ParseResult r = ParseArguments(args);
    // Looks for a part only, since several rows leave out the start or the end of the message.
    EXPECT_THAT(r.error, HasSubstr(c.message));
  }
}

// Checks the usage line and --kb in the help of the listed commands, and that the general help
// names them too.
TEST(UsageTest, EveryCommandHasItsOwnHelp) {
  for (Command c :
       {Command::kSim, Command::kPairs, Command::kNeighbors, Command::kEval,
        Command::kRel, Command::kIndex, Command::kInfo}) {
    SCOPED_TRACE(std::string(CommandName(c)));
    const std::string help = HelpText(c);
    EXPECT_THAT(help,
                HasSubstr("usage: tavrin-ws " + std::string(CommandName(c))));
    EXPECT_THAT(help, HasSubstr("--kb FILE"));
    // The overview mentions every command.
    EXPECT_THAT(HelpText(Command::kNone),
                HasSubstr("  " + std::string(CommandName(c)) + " "));
  }
  // The default shown to users is the w_def that the first test needs for a self-score of 1.
  EXPECT_THAT(HelpText(Command::kSim), HasSubstr("--w-def X"));
  EXPECT_THAT(HelpText(Command::kSim),
              HasSubstr("definition term (default 0.25)"));
}

// A command's help names exactly the options its parser takes: an option
// left out of the help (or a help line for one the command refuses) is
// what users and the docs' option lists go by.
TEST(UsageTest, EachCommandsHelpListsExactlyTheOptionsItTakes) {
  // A letter must follow the two dashes, so a bare "--" in the text is not taken for an option.
  // Short forms such as -k do not match and are not compared.
  const std::regex long_option("--[a-z][a-z-]*");
  for (Command c :
       {Command::kSim, Command::kPairs, Command::kNeighbors, Command::kEval,
        Command::kRel, Command::kIndex, Command::kInfo, Command::kCompile,
        Command::kSenses}) {
    SCOPED_TRACE(std::string(CommandName(c)));
    const std::string help = HelpText(c);
    // A set, because an option may be named several times in one help text and order does not
    // matter.
    std::set<std::string> in_help;
    // The iterator keeps positions inside help, so help has to be a named string that outlives the
    // loop.
    for (auto it = std::sregex_iterator(help.begin(), help.end(), long_option);
         it != std::sregex_iterator(); ++it) {
      in_help.insert(it->str());
    }
    std::set<std::string> taken;
    for (std::string_view name : OptionNamesOf(c)) taken.emplace(name);
    // Equality works both ways: it catches an option missing from the help and one the help offers
    // but the command does not take. When an option is added, the names from OptionNamesOf and the
    // help text must change together.
    EXPECT_EQ(in_help, taken);
  }
}

}  // namespace
}  // namespace tavrin::tools::ws

namespace tavrin::tools::ws {
namespace {

// Needs no command, and passes over a bad value further along: "x" is no number for --alpha, yet
// the line is accepted.
TEST(ParseArgumentsTest, VersionWinsOverTheRestOfTheLine) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"},
        std::vector<std::string>{"sim", "--version"},
        std::vector<std::string>{"sim", "--version", "--alpha", "x"}}) {
    const ParseResult r = ParseArguments(args);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.version);
  }
}

}  // namespace
}  // namespace tavrin::tools::ws

namespace tavrin::tools::ws {
namespace {

// The neighbour list's and the scoring rules' choices reach the options
// each command runs with; without them every list and score would be the
// default one whatever the line asked for.
TEST(ParseArgumentsTest, TakesTheChoicesOfTheListsAndRules) {
  // Gives all these options on one line to show they can be combined. The zeros are deliberate: 0
  // is valid for both --min-score and --sense-decay and must not be taken for "not given".
  // 4294967295 is 2^32 - 1, the largest count -k accepts.
  ParseResult r = ParseArguments(
      {"neighbors", "w", "--no-synonyms", "--per-word", "--per-group",
       "--gloss", "--lang", "zh", "--min-score", "0", "--candidates", "c.txt",
       "--pos", "n", "--engine", "library", "--measure", "relatedness",
       "--sense-decay", "0", "-k", "4294967295"});
  ASSERT_TRUE(r.ok()) << r.error;
  const Options& o = r.options;
  EXPECT_TRUE(o.no_synonyms);
  EXPECT_TRUE(o.per_word);
  EXPECT_TRUE(o.per_group);
  EXPECT_TRUE(o.gloss);
  // An option not on the line keeps its default, even with the other list options set.
  EXPECT_FALSE(o.with_self);
  ASSERT_TRUE(o.lang.has_value());
  EXPECT_EQ(*o.lang, WordLanguage::kChinese);
  // Comparing with a filled optional checks in one step that a value is present and that it is 0.
  EXPECT_EQ(o.min_score, std::optional<double>(0.0));
  EXPECT_EQ(o.candidates, std::optional<std::string>("c.txt"));
  EXPECT_EQ(o.pos, std::optional<std::string>("n"));
  EXPECT_EQ(o.engine, host::ScoreEngine::kLibrary);
  EXPECT_EQ(o.measure, host::Measure::kRelatedness);
  EXPECT_EQ(o.sense_decay, std::optional<double>(0.0));
  EXPECT_EQ(o.top_k, 4294967295u);
  // top_k has a default, so its value alone cannot tell whether the user chose it; this flag does.
  EXPECT_TRUE(o.top_k_given);

  // Not given: every list shaped as by default.
  r = ParseArguments({"neighbors", "w"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_FALSE(r.options.no_synonyms || r.options.per_word ||
               r.options.per_group || r.options.gloss ||
               r.options.top_k_given);
  EXPECT_FALSE(r.options.lang.has_value());
  EXPECT_FALSE(r.options.min_score.has_value());
  EXPECT_FALSE(r.options.sense_decay.has_value());
  EXPECT_EQ(r.options.engine, host::ScoreEngine::kPrecomputed);
  EXPECT_EQ(r.options.measure, host::Measure::kSimilarity);

  // The last --engine counts, as with --senses. 0.999 lies just under the limit of 1, which is
  // itself refused for --sense-decay.
  r = ParseArguments({"pairs", "--engine=library", "--engine=precomputed",
                      "--senses=weighted",
                      "--sense-decay", "0.999", "--measure", "similarity"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.engine, host::ScoreEngine::kPrecomputed);
  ASSERT_TRUE(r.options.senses.has_value());
  EXPECT_EQ(r.options.senses->rule, host::SenseRule::kWeighted);
  EXPECT_EQ(r.options.sense_decay, std::optional<double>(0.999));
  EXPECT_EQ(r.options.measure, host::Measure::kSimilarity);

  // The upper limit of --min-score belongs to the range: with default tuning exactly 1 is
  // accepted.
  r = ParseArguments({"neighbors", "w", "--lang=en", "--min-score", "1"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.lang, std::optional<WordLanguage>(WordLanguage::kEnglish));
  EXPECT_EQ(r.options.min_score, std::optional<double>(1.0));

  r = ParseArguments({"sim", "a", "b", "--explain", "--gloss"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.explain);
  EXPECT_TRUE(r.options.gloss);
  // --explain and --gloss do not switch on --all.
  EXPECT_FALSE(r.options.all_senses);
}

// Each option's own check, with the message a user reads.
TEST(ParseArgumentsTest, RejectsEachOptionsBadValueWithItsMessage) {
  // The decay range includes 0 but not 1, and nan, which compares false with any limit, must be
  // refused too. A bonus of 0.5 instead of the default 0.125 raises the highest score by 0.375,
  // hence 1.375. 4294967296 is one more than -k can hold. Messages repeat the spelling that was
  // typed, -k or --top.
  struct Case {
    Args args;
    const char* message;
  } cases[] = {
      {{"sim", "a", "b", "--sense-decay", "1"},
       "invalid value '1' for --sense-decay: expected a number from 0 to "
       "below 1"},
      {{"sim", "a", "b", "--sense-decay", "-0.1"},
       "invalid value '-0.1' for --sense-decay: expected a number from 0 to "
       "below 1"},
      {{"sim", "a", "b", "--sense-decay=nan"},
       "invalid value 'nan' for --sense-decay: expected a number from 0 to "
       "below 1"},
      {{"sim", "a", "b", "--sense-decay=half"},
       "invalid value 'half' for --sense-decay: expected a number from 0 to "
       "below 1"},
      {{"neighbors", "w", "--lang", "fr"},
       "invalid value 'fr' for --lang: expected zh or en"},
      {{"neighbors", "w", "--lang="},
       "invalid value '' for --lang: expected zh or en"},
      {{"sim", "a", "b", "--measure", "closeness"},
       "invalid value 'closeness' for --measure: expected similarity or "
       "relatedness"},
      {{"neighbors", "w", "--min-score", "x"},
       "invalid value 'x' for --min-score: expected a number"},
      {{"neighbors", "w", "--min-score", "1.4", "--bonus", "0.5"},
       "invalid value '1.4' for --min-score: expected a number from 0 to "
       "1.375 (the highest score under this tuning)"},
      {{"neighbors", "w", "-k", "4294967296"},
       "invalid value '4294967296' for -k: expected a whole number from 1 to "
       "4294967295"},
      {{"neighbors", "w", "--top=0"},
       "invalid value '0' for --top: expected a whole number from 1 to "
       "4294967295"},
      {{"sim", "a", "b", "--pos="}, "--pos needs a part of speech"},
      {{"neighbors", "w", "--candidates="},
       "--candidates needs a file name (or -)"},
      {{"eval", "d.tsv", "--out="}, "--out needs a file name"},
      {{"pairs", "--engine", "Library"},
       "invalid value 'Library' for --engine: expected precomputed or "
       "library"},
      // Each option belongs to the commands it shapes.
      {{"sim", "a", "b", "--lang", "zh"}, "option --lang is not used by 'sim'"},
      {{"pairs", "--gloss"}, "option --gloss is not used by 'pairs'"},
      {{"neighbors", "w", "--explain"},
       "option --explain is not used by 'neighbors'"},
      {{"neighbors", "w", "--all"}, "option --all is not used by 'neighbors'"},
      {{"sim", "a", "b", "--engine", "library"},
       "option --engine is not used by 'sim'"},
      {{"eval", "d.tsv", "--per-group"},
       "option --per-group is not used by 'eval'"},
      {{"rel", "a", "b", "--measure", "relatedness"},
       "option --measure is not used by 'rel'"},
      {{"info", "--pos", "n"}, "option --pos is not used by 'info'"},
      {{"compile", "x.img", "--sense-decay", "0.5"},
       "option --sense-decay is not used by 'compile'"},
      {{"senses", "w", "--min-score", "0.5"},
       "option --min-score is not used by 'senses'"},
      {{"compile"}, "compile expects one image file to write, got 0"},
      {{"senses", "a", "b"}, "senses expects one word, got 2"},
      {{"rel", "a"}, "rel expects two words, got 1"},
      {{"info", "x"}, "info expects no operands, got 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(ParseArguments(c.args).error, c.message);
  }
}

// A line the splitter refuses still names its command, for the usage line
// printed under the message; a line naming none, or an unknown one, names
// none.
TEST(ParseArgumentsTest, ALineThatCannotBeSplitKeepsItsCommand) {
  // The command is known only if it was read before the argument that stops the splitting:
  // "neighbors w --bogus" keeps it, while "--bogus eval" fails before eval is reached.
  const struct {
    Args args;
    Command command;
  } cases[] = {
      {{"sim", "a", "b", "--alpha"}, Command::kSim},
      {{"neighbors", "w", "--bogus"}, Command::kNeighbors},
      {{"--bogus", "eval", "d.tsv"}, Command::kNone},
      {{"frob", "--bogus"}, Command::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ParseResult r = ParseArguments(c.args);
    EXPECT_FALSE(r.ok());
    // Read from a failed result on purpose: the command is filled in even though the parse reports
    // an error.
    EXPECT_EQ(r.options.command, c.command);
  }
  // Help on the same line as the version wins, for the command named.
  ParseResult r = ParseArguments({"sim", "--version", "--help"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.help);
  EXPECT_EQ(r.options.help_topic, Command::kSim);
}

}  // namespace
}  // namespace tavrin::tools::ws
