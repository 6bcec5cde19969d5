// options.h - the command line of tavrin-ws, parsed into one value.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_OPTIONS_H_
#define TAVRIN_TOOLS_TAVRIN_WS_OPTIONS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "score_engine.h"
#include "tavrin_tuning.h"
#include "sense_choice.h"
#include "word_language.h"

namespace tavrin::tools::ws {

enum class Command {
  kNone,  // no command given: only --help makes sense then
  kHelp,
  kSim,
  kPairs,
  kNeighbors,
  kEval,
  kRel,
  kIndex,
  kInfo,
  kCompile,
  kSenses,
};

// The command's name as typed, "" for kNone.
std::string_view CommandName(Command command);

// The long names of the options `command` takes, in the parser's order
// (the help of each command lists every one of them).
std::vector<std::string_view> OptionNamesOf(Command command);

// Limits of the integer options.
constexpr unsigned kMaxJobs = 1024;
constexpr std::size_t kDefaultTopK = 10;

struct Options {
  Command command = Command::kNone;
  // --help / -h, or the `help` command: print help for `help_topic` and stop.
  bool help = false;
  bool version = false;  // --version: print the version and stop
  Command help_topic = Command::kNone;

  std::optional<std::string> kb_path;  // --kb
  Tuning tuning;
  bool all_senses = false;  // sim --all
  bool explain = false;     // sim --explain
  bool with_self = false;   // neighbors --with-self
  bool no_synonyms = false;  // neighbors --no-synonyms
  bool per_word = false;     // neighbors --per-word
  std::optional<WordLanguage> lang;         // neighbors --lang zh|en
  bool per_group = false;    // neighbors --per-group
  std::optional<double> min_score;          // neighbors --min-score
  std::optional<std::string> candidates;    // neighbors --candidates FILE
  bool top_k_given = false;                 // -k on the line
  std::optional<host::SenseChoice> senses;  // --senses; else the command's own
  std::optional<double> sense_decay;        // --sense-decay, for ranked
  unsigned jobs = 0;        // -j; 0 means one thread per hardware thread
  // --engine: what scores sense pairs (the same floats either way).
  host::ScoreEngine engine = host::ScoreEngine::kPrecomputed;
  std::size_t top_k = kDefaultTopK;     // neighbors -k
  std::optional<std::string> out_path;  // eval --out
  std::optional<std::string> pos;       // --pos: n, v, a, r or the file's
  host::Measure measure = host::Measure::kSimilarity;  // --measure
  bool gloss = false;  // --gloss: show glosses (neighbors, sim --explain)
  std::vector<std::string> operands;    // after the command name
};

struct ParseResult {
  Options options;
  std::string error;  // a usage error, empty when the line was fine
  bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Options may stand before or
// after the command and its operands; "--" ends the options. An option that
// the command does not use is an error, not silently ignored, so a typo such
// as `sim -k 3` is caught.
ParseResult ParseArguments(const std::vector<std::string>& args);

}  // namespace tavrin::tools::ws

#endif  // TAVRIN_TOOLS_TAVRIN_WS_OPTIONS_H_
