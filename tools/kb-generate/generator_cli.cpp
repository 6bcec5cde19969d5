/*
 * Turns a command line into the settings of a synthetic knowledge base and has it written to
 * standard output or to a file. The arguments are first split against a table of known options,
 * then each value is parsed and stored in one options struct that the generator reads. Parsing
 * comes first, then a check of the settings as a whole, and only then is an output file opened, so
 * a usage error leaves an existing file untouched. Failures go through one error reporter, whose
 * result becomes the exit code.
 */
#include "generator_cli.h"

#include <cstdint>
#include <limits>

#include "command_line.h"
#include "error_reporter.h"
#include "exit_codes.h"
#include "kb_generator.h"
#include "numbers.h"
#include "standard_output.h"
#include "tool_output.h"

namespace tavrin::tools {
namespace {

// The figures in parentheses are typed by hand, while the real defaults are the initial values of
// KbGeneratorOptions, so a change to one needs the same change here.
const char kUsage[] =
    "usage: tavrin-kb-generate [OPTIONS] [-o FILE]\n"
    "\n"
    "Writes a synthetic knowledge base in the text format of "
    "docs/kb-format.md\n"
    "to FILE or standard output. The same options give the same file.\n"
    "\n"
    "  --entries N          dictionary entries (10000)\n"
    "  --concepts N         taxonomy concepts, besides neg|否 (2000)\n"
    "  --roots N            taxonomy roots (4)\n"
    "  --depth N            longest hypernym path, 1 to 31 (12)\n"
    "  --roles N            roles besides those the library names (20)\n"
    "  --nodes-dist D       definition sizes: fixed, uniform or geometric\n"
    "                       (geometric)\n"
    "  --min-nodes N        smallest definition, 1 to 64 (1)\n"
    "  --max-nodes N        largest definition, 1 to 64 (64); the size of "
    "every\n"
    "                       definition when fixed\n"
    "  --mean-nodes X       mean definition size when geometric (6)\n"
    "  --nodes N            shorthand: fixed size N\n"
    "  --frame-share X      share of non-root concepts with a frame (0.05)\n"
    "  --event-share X      share of entries with a CoEvent/MaterialOf node "
    "(0.2)\n"
    "  --link-share X       share of entries with a link between nodes (0.05)\n"
    "  --sense-share X      share of entries that are a further sense (0.2)\n"
    "  --synonym-share X    share of entries starting a synonym group of 2-4\n"
    "                       entries with one definition (0.05)\n"
    "  --negation-share X   share of entries followed by a negated twin, one\n"
    "                       node larger (0.02)\n"
    "  --pair-share X       share of entries starting an antonym or converse\n"
    "                       pair of root-only definitions (0.02)\n"
    "  --seed N             seed (1)\n"
    "  -o, --output FILE    write to FILE ('-': standard output, the default)\n"
    "  -h, --help           this text\n"
    "\n"
    "Twins and pair members fall outside the size distribution; set their\n"
    "shares to 0 for definitions of exactly the chosen sizes.\n";

// Every option but --help takes a value; the tables below say what it means.
constexpr int kHelpOption = 0;
// The value options share this id because RunKbGenerate tells them apart by name, not by id.
constexpr int kValueOption = 1;
// A new row with a value also needs an entry in one of the two tables of RunKbGenerate or a branch
// of its own there. Without one, its value would fall through to the last branch and be taken as
// the output file name.
constexpr OptionSpec kOptions[] = {
    {kHelpOption, "--help", "-h", false},
    {kValueOption, "--entries", "", true},
    {kValueOption, "--concepts", "", true},
    {kValueOption, "--roots", "", true},
    {kValueOption, "--depth", "", true},
    {kValueOption, "--roles", "", true},
    {kValueOption, "--min-nodes", "", true},
    {kValueOption, "--max-nodes", "", true},
    {kValueOption, "--mean-nodes", "", true},
    {kValueOption, "--frame-share", "", true},
    {kValueOption, "--event-share", "", true},
    {kValueOption, "--link-share", "", true},
    {kValueOption, "--sense-share", "", true},
    {kValueOption, "--synonym-share", "", true},
    {kValueOption, "--negation-share", "", true},
    {kValueOption, "--pair-share", "", true},
    {kValueOption, "--nodes", "", true},
    {kValueOption, "--nodes-dist", "", true},
    {kValueOption, "--seed", "", true},
    {kValueOption, "--output", "-o", true},
};

}  // namespace

int RunKbGenerate(const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
  // Starts with the generator's defaults, so an option that is not given keeps its initial value.
  KbGeneratorOptions options;
  std::string output;
  constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

  struct UnsignedOption {
    const char* name;
    std::uint32_t* field;
  };
  // The entries point into the local options struct, so a match in the loop below writes the
  // setting directly.
  const UnsignedOption unsigned_options[] = {
      {"--entries", &options.entries},     {"--concepts", &options.concepts},
      {"--roots", &options.roots},         {"--depth", &options.depth},
      {"--roles", &options.extra_roles},   {"--min-nodes", &options.min_nodes},
      {"--max-nodes", &options.max_nodes},
  };
  struct ShareOption {
    const char* name;
    double* field;
  };
  // Holds every setting read as a double. --mean-nodes is here for its type, though it is a node
  // count and not a share.
  const ShareOption double_options[] = {
      {"--mean-nodes", &options.mean_nodes},
      {"--frame-share", &options.frame_share},
      {"--event-share", &options.event_share},
      {"--link-share", &options.link_share},
      {"--sense-share", &options.sense_share},
      {"--synonym-share", &options.synonym_share},
      {"--negation-share", &options.negation_share},
      {"--pair-share", &options.pair_share},
  };

  const ErrorReporter reporter("tavrin-kb-generate", err);
  CommandLine line;
  const Status split = SplitCommandLine(args, kOptions, &line);
  if (!split.ok) return reporter.UsageError(split.message);
  // Help gets a pass of its own, so "--entries x --help" prints the usage text instead of
  // complaining about x. An error from the split itself still comes first.
  for (const GivenOption& given : line.options) {
    if (given.spec->id == kHelpOption) {
      out << kUsage;
      return FinishOutput(out, reporter);
    }
  }
  if (!line.operands.empty()) {
    return reporter.UsageError("unexpected argument '" + line.operands[0] +
                               "'");
  }

  // Settings are applied in the order of line.options, and a later one overwrites an earlier one.
  // If --nodes 8 is followed by --max-nodes 20, the distribution stays fixed, with a minimum of 8
  // and a maximum of 20.
  for (const GivenOption& given : line.options) {
    const std::string& arg = given.name;
    const std::string& value = given.value;
    bool known = false;
    for (const UnsignedOption& option : unsigned_options) {
      if (arg != option.name) continue;
      // The upper bound is what makes the narrowing cast below lossless: 4294967295 is the largest
      // value that gets through.
      const auto parsed = ParseWholeNumber(value, kMax32);
      if (!parsed) {
        return reporter.UsageError(arg + ": '" + value +
                                   "' is not a whole number from 0 to " +
                                   std::to_string(kMax32));
      }
      *option.field = static_cast<std::uint32_t>(*parsed);
      known = true;
    }
    for (const ShareOption& option : double_options) {
      if (arg != option.name) continue;
      // Only the number format is tested here, not its range: a share of 1.5 is stored as it is
      // and passed on to CheckKbGeneratorOptions.
      const auto parsed = ParseFiniteDouble(value);
      if (!parsed) {
        return reporter.UsageError(arg + ": '" + value + "' is not a number");
      }
      *option.field = *parsed;
      known = true;
    }
    // Names found in either table are done; what remains are the options that need special
    // handling.
    if (known) continue;
    if (arg == "--nodes") {
      const auto parsed = ParseWholeNumber(value, 64);
      if (!parsed) {
        return reporter.UsageError("--nodes: '" + value + "' is not 1 to 64");
      }
      // The shorthand sets three fields at once: --nodes 8 gives a fixed distribution with both
      // minimum and maximum at 8.
      options.node_distribution = NodeCountDistribution::kFixed;
      options.min_nodes = options.max_nodes =
          static_cast<std::uint32_t>(*parsed);
    } else if (arg == "--nodes-dist") {
      if (value == "fixed") {
        options.node_distribution = NodeCountDistribution::kFixed;
      } else if (value == "uniform") {
        options.node_distribution = NodeCountDistribution::kUniform;
      } else if (value == "geometric") {
        options.node_distribution = NodeCountDistribution::kGeometric;
      } else {
        return reporter.UsageError("--nodes-dist: '" + value +
                                   "' is not fixed, uniform or geometric");
      }
    } else if (arg == "--seed") {
      // The seed uses the full 64-bit range, so it cannot go in the table of 32-bit fields.
      const auto parsed =
          ParseWholeNumber(value, std::numeric_limits<std::uint64_t>::max());
      if (!parsed) {
        return reporter.UsageError("--seed: '" + value +
                                   "' is not a whole number");
      }
      options.seed = *parsed;
    } else {
      // -o, --output: the one value option left.
      output = value;
    }
  }

  // Runs after the loop so that it judges the final combination, whatever order the options came
  // in. An empty string means no problem was found.
  const std::string problem = CheckKbGeneratorOptions(options);
  if (!problem.empty()) return reporter.UsageError(problem);

  // Taken when no output was named, and also for an empty name. A "-" is not empty and goes
  // through ToolOutput below.
  if (output.empty()) {
    // The flush brings out write errors still hidden in the stream's buffer, so a full disk is not
    // reported as success.
    if (!GenerateKb(options, out) || !out.flush()) {
      return reporter.Fail(StandardOutputFailure());
    }
    return kExitOk;
  }
  // The file replaces an earlier one only once it is complete.
  ToolOutput file(out);
  // Generation and Finish run only if Open succeeded. Finish then replaces the status, so the
  // single test below covers failures of both steps.
  Status status = file.Open(output);
  if (status.ok) {
    GenerateKb(options, file.stream());
    status = file.Finish();
  }
  if (!status.ok) return reporter.Fail(status.message);
  return kExitOk;
}

}  // namespace tavrin::tools
