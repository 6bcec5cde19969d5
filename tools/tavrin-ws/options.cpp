/*
 * Turns the argument list into Options or a single error message, driven by two tables: one of
 * commands with their operand counts, one of options with the commands that accept them.
 * ParseArguments splits the line, takes the first operand as the command, settles help and
 * version, and only then checks and applies each option in the order given. Checks that depend on
 * several options, such as the range of --min-score, wait until all have been applied. Nothing
 * here opens a file or needs the knowledge base.
 */
#include "options.h"

#include <array>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "did_you_mean.h"
#include "numbers.h"
#include "tuning_value.h"

namespace tavrin::tools::ws {
namespace {

// Both operand bounds are inclusive and do not count the command name. `operand_text` must read
// well between "expects" and ", got N".
struct CommandInfo {
  Command command;
  std::string_view name;
  std::size_t min_operands;
  std::size_t max_operands;
  std::string_view operand_text;  // for "expects ..." messages
};

// The size must equal the number of rows: a larger one would leave rows with empty names, which
// would also reach the suggestions. The help row stays first because InfoOf falls back on it.
constexpr std::array<CommandInfo, 10> kCommands = {{
    {Command::kHelp, "help", 0, 1, "at most one command name"},
    {Command::kSim, "sim", 2, 2, "two words"},
    {Command::kPairs, "pairs", 0, 1, "at most one file (or -)"},
    {Command::kNeighbors, "neighbors", 1, 1, "one word"},
    {Command::kEval, "eval", 1, 1, "one dataset file"},
    {Command::kRel, "rel", 2, 2, "two words"},
    {Command::kIndex, "index", 0, 0, "no operands"},
    {Command::kInfo, "info", 0, 0, "no operands"},
    {Command::kCompile, "compile", 1, 1, "one image file to write"},
    {Command::kSenses, "senses", 1, 1, "one word"},
}};

// Matches the exact name only, with no abbreviations. The pointer leads into the static table, so
// it stays valid; null means unknown.
const CommandInfo* FindCommand(std::string_view name) {
  for (const CommandInfo& info : kCommands) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

// "; did you mean 'sim'?" for a mistyped command name.
std::string CommandSuggestion(std::string_view typed) {
  std::vector<std::string_view> names;
  for (const CommandInfo& info : kCommands) names.push_back(info.name);
  return DidYouMean(typed, names);
}

// A command without a row, such as kNone, gets the help row rather than a failure, so callers that
// must tell it apart have to test for it first, as CommandName does.
const CommandInfo& InfoOf(Command command) {
  for (const CommandInfo& info : kCommands) {
    if (info.command == command) return info;
  }
  return kCommands[0];
}

// Option numbers for the core splitter's table.
enum Id : int {
  kHelp,
  kKb,
  kAlpha,
  kWClass,
  kWFrame,
  kWDef,
  kBonus,
  kAll,
  kJobs,
  kTopK,
  kOut,
  kSenses,
  kWithSelf,
  kPos,
  kExplain,
  kNoSynonyms,
  kPerWord,
  kLang,
  kPerGroup,
  kMinScore,
  kCandidates,
  kSenseDecay,
  kVersion,
  kEngine,
  kGloss,
  kMeasure,
};

// Gives each command its own bit, so that a set of commands fits in one unsigned; the enum values
// must stay below its width.
constexpr unsigned Bit(Command command) {
  return 1u << static_cast<unsigned>(command);
}
// Zero is a mark, not a set: UsedBy tests for it before it looks at the bits. An option whose
// scope is left at 0 is therefore accepted by all commands.
constexpr unsigned kEveryCommand = 0;
constexpr unsigned kScoringCommands =
    Bit(Command::kSim) | Bit(Command::kPairs) | Bit(Command::kNeighbors) |
    Bit(Command::kEval);
constexpr unsigned kBulkCommands =
    Bit(Command::kPairs) | Bit(Command::kNeighbors) | Bit(Command::kEval);

// Each row holds the number, long name, short name (empty for none), whether a value follows, and
// the scope. A new option needs an Id, a row here and a case in Apply. The order of the rows is
// the order in which OptionNamesOf lists them.
constexpr OptionSpec kOptions[] = {
    {Id::kHelp, "--help", "-h", false, kEveryCommand},
    {Id::kVersion, "--version", "", false, kEveryCommand},
    {Id::kKb, "--kb", "", true, kEveryCommand},
    {Id::kAlpha, "--alpha", "", true, kScoringCommands},
    {Id::kWClass, "--w-class", "", true, kScoringCommands},
    {Id::kWFrame, "--w-frame", "", true, kScoringCommands},
    {Id::kWDef, "--w-def", "", true, kScoringCommands},
    {Id::kBonus, "--bonus", "", true, kScoringCommands},
    {Id::kAll, "--all", "", false, Bit(Command::kSim)},
    {Id::kExplain, "--explain", "", false, Bit(Command::kSim)},
    {Id::kJobs, "--jobs", "-j", true, kBulkCommands},
    {Id::kEngine, "--engine", "", true, kBulkCommands},
    {Id::kTopK, "--top", "-k", true, Bit(Command::kNeighbors)},
    {Id::kOut, "--out", "", true, Bit(Command::kEval)},
    {Id::kSenses, "--senses", "", true, kScoringCommands},
    {Id::kSenseDecay, "--sense-decay", "", true, kScoringCommands},
    {Id::kWithSelf, "--with-self", "", false, Bit(Command::kNeighbors)},
    {Id::kNoSynonyms, "--no-synonyms", "", false, Bit(Command::kNeighbors)},
    {Id::kPerWord, "--per-word", "", false, Bit(Command::kNeighbors)},
    {Id::kLang, "--lang", "", true, Bit(Command::kNeighbors)},
    {Id::kPerGroup, "--per-group", "", false, Bit(Command::kNeighbors)},
    {Id::kMinScore, "--min-score", "", true, Bit(Command::kNeighbors)},
    {Id::kCandidates, "--candidates", "", true, Bit(Command::kNeighbors)},
    {Id::kPos, "--pos", "", true,
     kScoringCommands | Bit(Command::kRel) | Bit(Command::kSenses)},
    {Id::kGloss, "--gloss", "", false,
     Bit(Command::kSim) | Bit(Command::kNeighbors)},
    {Id::kMeasure, "--measure", "", true, kScoringCommands},
};

bool UsedBy(const OptionSpec& spec, Command command) {
  return spec.scope == kEveryCommand || (spec.scope & Bit(command));
}

// 1, 0.875: a bound for a message, as short as it reads.
std::string Shortest(double value) {
  std::ostringstream text;
  // The classic locale keeps the decimal point a point whatever the global locale is. The stream's
  // default of six significant digits also hides the noise of float sums, so a bound of
  // 0.9000000358 reads 0.9.
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

std::string ParseTuning(const GivenOption& given, float* target) {
  // Text that is no finite number goes on as NaN, so that TuningValueProblem words the complaint
  // for bad text and bad ranges alike. It also receives the target, and whether the option is
  // alpha, which it treats apart from the weights.
  const std::optional<double> value = ParseFiniteDouble(given.value);
  const std::string problem = host::TuningValueProblem(
      value.value_or(std::numeric_limits<double>::quiet_NaN()),
      given.spec->id == Id::kAlpha, target);
  if (problem.empty()) return "";
  return "invalid value " + Quote(given.value) + " for " +
         std::string(given.spec->long_name) + ": " + problem;
}

std::string ParseCount(const GivenOption& given, std::uint64_t max,
                       std::uint64_t* target) {
  const std::optional<std::uint64_t> value = ParseWholeNumber(given.value, max);
  // Zero parses as a whole number but is refused here, which is why the message starts at 1. On an
  // error `target` keeps its old value.
  if (!value || *value == 0) {
    return "invalid value " + Quote(given.value) + " for " + given.name +
           ": expected a whole number from 1 to " + std::to_string(max);
  }
  *target = *value;
  return "";
}

// Stores one option and returns an empty string, or returns the message for a bad value. A
// repeated option overwrites the earlier one, so the last on the line counts: `-k 5 -k 9` leaves
// 9. Whether the command accepts the option at all has been checked by the caller.
std::string Apply(const GivenOption& given, Options* options) {
  Tuning& tuning = options->tuning;
  switch (given.spec->id) {
    case Id::kHelp:
      options->help = true;
      return "";
    case Id::kVersion:
      options->version = true;
      return "";
    case Id::kKb:
      if (given.value.empty()) return "--kb needs a file name";
      options->kb_path = given.value;
      return "";
    case Id::kAlpha:
      return ParseTuning(given, &tuning.alpha);
    case Id::kWClass:
      return ParseTuning(given, &tuning.w_class);
    case Id::kWFrame:
      return ParseTuning(given, &tuning.w_frame);
    case Id::kWDef:
      return ParseTuning(given, &tuning.w_def);
    case Id::kBonus:
      return ParseTuning(given, &tuning.bonus);
    case Id::kAll:
      options->all_senses = true;
      return "";
    case Id::kExplain:
      options->explain = true;
      return "";
    case Id::kJobs: {
      // Starts at 0 because ParseCount leaves it alone on an error; the 0 is then stored, but the
      // returned message ends the parsing.
      std::uint64_t jobs = 0;
      std::string error = ParseCount(given, kMaxJobs, &jobs);
      options->jobs = static_cast<unsigned>(jobs);
      return error;
    }
    case Id::kTopK: {
      std::uint64_t k = 0;
      // The 32-bit limit makes the conversion to std::size_t below lossless where that type has at
      // least 32 bits.
      std::string error =
          ParseCount(given, std::numeric_limits<std::uint32_t>::max(), &k);
      options->top_k = static_cast<std::size_t>(k);
      // Lets `neighbors` tell a chosen count from the default: with --min-score and no -k it lifts
      // the limit, while an explicit -k still applies.
      options->top_k_given = true;
      return error;
    }
    case Id::kWithSelf:
      options->with_self = true;
      return "";
    case Id::kNoSynonyms:
      options->no_synonyms = true;
      return "";
    case Id::kPerWord:
      options->per_word = true;
      return "";
    case Id::kLang:
      options->lang = ParseWordLanguage(given.value);
      if (!options->lang) {
        return "invalid value " + Quote(given.value) +
               " for --lang: expected zh or en";
      }
      return "";
    case Id::kPerGroup:
      options->per_group = true;
      return "";
    case Id::kMinScore: {
      // Only the form is checked here. The upper bound depends on the tuning, and tuning options
      // may still follow on the line, so ParseArguments checks the range after the loop.
      const std::optional<double> value = ParseFiniteDouble(given.value);
      if (!value) {
        return "invalid value " + Quote(given.value) +
               " for --min-score: expected a number";
      }
      options->min_score = *value;
      return "";
    }
    case Id::kCandidates:
      if (given.value.empty()) return "--candidates needs a file name (or -)";
      options->candidates = given.value;
      return "";
    case Id::kSenseDecay: {
      const std::optional<double> value = ParseFiniteDouble(given.value);
      // The range includes 0 but not 1: "0" and "0.99" pass, "1" is refused.
      if (!value || !(*value >= 0) || !(*value < 1)) {
        return "invalid value " + Quote(given.value) +
               " for --sense-decay: expected a number from 0 to below 1";
      }
      options->sense_decay = *value;
      return "";
    }
    case Id::kSenses:
      // Starts from a fresh default choice, so nothing of an earlier --senses remains. The decay
      // is kept in its own field and joined to the choice by SenseRuleOf, which makes the order of
      // --senses and --sense-decay irrelevant.
      options->senses.emplace();
      if (given.value == "max") {
        options->senses->rule = host::SenseRule::kMax;
      } else if (given.value == "first") {
        options->senses->rule = host::SenseRule::kFirst;
      } else if (given.value == "ranked") {
        options->senses->rule = host::SenseRule::kRanked;
      } else if (given.value == "weighted") {
        options->senses->rule = host::SenseRule::kWeighted;
      } else {
        return "invalid value " + Quote(given.value) + " for " + given.name +
               ": expected weighted, max, first or ranked";
      }
      return "";
    case Id::kEngine:
      if (given.value == "precomputed") {
        options->engine = host::ScoreEngine::kPrecomputed;
      } else if (given.value == "library") {
        options->engine = host::ScoreEngine::kLibrary;
      } else {
        return "invalid value " + Quote(given.value) +
               " for --engine: expected precomputed or library";
      }
      return "";
    case Id::kPos:
      // Checked against the knowledge base once it is loaded.
      if (given.value.empty()) return "--pos needs a part of speech";
      options->pos = given.value;
      return "";
    case Id::kGloss:
      options->gloss = true;
      return "";
    case Id::kMeasure: {
      const std::optional<host::Measure> measure =
          host::ParseMeasure(given.value);
      if (!measure) {
        return "invalid value " + Quote(given.value) +
               " for --measure: expected similarity or relatedness";
      }
      options->measure = *measure;
      return "";
    }
    case Id::kOut:
      if (given.value.empty()) return "--out needs a file name";
      options->out_path = given.value;
      return "";
  }
  // Each Id has a case above; an option added to the table without one would end up here and be
  // accepted with no effect.
  return "";
}

}  // namespace

std::vector<std::string_view> OptionNamesOf(Command command) {
  std::vector<std::string_view> names;
  // Lists long names only, the options shared by all commands included.
  for (const OptionSpec& spec : kOptions) {
    if (UsedBy(spec, command)) names.push_back(spec.long_name);
  }
  return names;
}

std::string_view CommandName(Command command) {
  if (command == Command::kNone) return "";
  return InfoOf(command).name;
}

// The order of the steps decides which message wins when a line has several faults: splitting, the
// command name, help and version, the options from left to right, the --min-score range, and the
// operand count last.
ParseResult ParseArguments(const std::vector<std::string>& args) {
  ParseResult result;
  Options& options = result.options;
  CommandLine line;
  // The splitter knows the option names but not which command accepts them; scopes are checked
  // further down, once the command is known.
  const Status split = SplitCommandLine(args, kOptions, &line);
  if (!split.ok) {
    result.error = split.message;
    // The usage line of the command the line names, if it names one before
    // the fault (the splitter has the operands up to there).
    if (!line.operands.empty()) {
      if (const CommandInfo* info = FindCommand(line.operands.front())) {
        options.command = info->command;
      }
    }
    return result;
  }
  const std::vector<GivenOption>& given = line.options;
  std::vector<std::string>& operands = line.operands;

  if (!operands.empty()) {
    // Options are already separated out, so the command may follow them, as in `--kb FILE sim A
    // B`. An unknown name is reported here, before help and version are looked at.
    const CommandInfo* info = FindCommand(operands.front());
    if (info == nullptr) {
      result.error = "unknown command " + Quote(operands.front()) +
                     CommandSuggestion(operands.front());
      return result;
    }
    options.command = info->command;
    // From here on the operands are the command's own, which is what the counts in the command
    // table refer to.
    operands.erase(operands.begin());
  }
  options.operands = std::move(operands);

  // Looks ahead without applying anything, so a bad value elsewhere cannot hide the request: `sim
  // --alpha x --help` still shows help.
  for (const GivenOption& option : given) {
    if (option.spec->id == Id::kHelp) options.help = true;
    if (option.spec->id == Id::kVersion) options.version = true;
  }
  // Like help, the version wins over the rest of the line.
  if (options.version && !options.help) return result;
  // Help wins over everything else on the line, so that `sim --help` works
  // however the rest of the line looks.
  if (options.command == Command::kHelp) {
    options.help = true;
    if (options.operands.size() > 1) {
      result.error = "help expects at most one command name, got " +
                     std::to_string(options.operands.size());
    } else if (!options.operands.empty()) {
      const CommandInfo* topic = FindCommand(options.operands.front());
      if (topic == nullptr) {
        result.error = "help: unknown command " + Quote(options.operands[0]) +
                       CommandSuggestion(options.operands[0]);
      } else {
        options.help_topic = topic->command;
      }
    }
    return result;
  }
  if (options.help) {
    // With a bare --help the command is still kNone, so the topic names no command.
    options.help_topic = options.command;
    return result;
  }
  if (options.command == Command::kNone) {
    result.error = "no command given";
    return result;
  }

  const std::string_view command_name = CommandName(options.command);
  std::string min_score_text;
  for (const GivenOption& option : given) {
    // Keeps the text as typed, because the range check after the loop quotes it and the stored
    // double may print differently.
    if (option.spec->id == Id::kMinScore) min_score_text = option.value;
    // Checked before the value, so a misplaced option is reported as such even when its value is
    // wrong too.
    if (!UsedBy(*option.spec, options.command)) {
      result.error = "option " + option.name + " is not used by '" +
                     std::string(command_name) + "'";
      return result;
    }
    result.error = Apply(option, &options);
    if (!result.ok()) return result;
  }

  // Every score lies from 0 to what an entry scores against itself, the
  // bonus and the three weights together; a bound outside that could only
  // ever keep every neighbour or none.
  if (options.min_score) {
    const Tuning& t = options.tuning;
    // Widening the first operand makes the whole sum run in double. With a bonus of 0 and weights
    // 0.5, 0.25 and 0.125 the limit is 0.875: --min-score 0.875 passes and 0.9 is refused.
    const double highest = static_cast<double>(t.bonus) + t.w_class +
                           t.w_frame + t.w_def;
    if (*options.min_score < 0 || *options.min_score > highest) {
      result.error = "invalid value " + Quote(min_score_text) +
                     " for --min-score: expected a number from 0 to " +
                     Shortest(highest) +
                     " (the highest score under this tuning)";
      return result;
    }
  }

  const CommandInfo& info = InfoOf(options.command);
  const std::size_t count = options.operands.size();
  // For example, `sim cat` gives "sim expects two words, got 1". Commands that index their
  // operands directly rely on this check.
  if (count < info.min_operands || count > info.max_operands) {
    result.error = std::string(command_name) + " expects " +
                   std::string(info.operand_text) + ", got " +
                   std::to_string(count);
  }
  return result;
}

}  // namespace tavrin::tools::ws
