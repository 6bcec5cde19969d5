#include "generator_cli.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "kb_generator.h"

namespace tavrin::tools {
namespace {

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
    "  -o, --output FILE    write to FILE instead of standard output\n"
    "  -h, --help           this text\n"
    "\n"
    "Twins and pair members fall outside the size distribution; set their\n"
    "shares to 0 for definitions of exactly the chosen sizes.\n";

bool ParseUnsigned(const std::string& text, std::uint64_t max,
                   std::uint64_t* value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed > max) return false;
  *value = parsed;
  return true;
}

bool ParseDouble(const std::string& text, double* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

int UsageError(std::ostream& err, const std::string& message) {
  err << "error: " << message << "\n"
      << "Try 'tavrin-kb-generate --help'.\n";
  return 2;
}

}  // namespace

int RunKbGenerate(const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
  KbGeneratorOptions options;
  std::string output;
  constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

  struct UnsignedOption {
    const char* name;
    std::uint32_t* field;
  };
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

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      out << kUsage;
      return out ? 0 : 1;
    }
    if (i + 1 >= args.size()) {
      return UsageError(err, arg.rfind("-", 0) == 0
                                 ? "option " + arg + " needs a value"
                                 : "unexpected argument '" + arg + "'");
    }
    const std::string& value = args[++i];
    bool known = false;
    for (const UnsignedOption& option : unsigned_options) {
      if (arg != option.name) continue;
      std::uint64_t parsed;
      if (!ParseUnsigned(value, kMax32, &parsed)) {
        return UsageError(err, arg + ": '" + value +
                                   "' is not a whole number from 0 to " +
                                   std::to_string(kMax32));
      }
      *option.field = static_cast<std::uint32_t>(parsed);
      known = true;
    }
    for (const ShareOption& option : double_options) {
      if (arg != option.name) continue;
      if (!ParseDouble(value, option.field)) {
        return UsageError(err, arg + ": '" + value + "' is not a number");
      }
      known = true;
    }
    if (known) continue;
    if (arg == "--nodes") {
      std::uint64_t parsed;
      if (!ParseUnsigned(value, 64, &parsed)) {
        return UsageError(err, "--nodes: '" + value + "' is not 1 to 64");
      }
      options.node_distribution = NodeCountDistribution::kFixed;
      options.min_nodes = options.max_nodes =
          static_cast<std::uint32_t>(parsed);
    } else if (arg == "--nodes-dist") {
      if (value == "fixed") {
        options.node_distribution = NodeCountDistribution::kFixed;
      } else if (value == "uniform") {
        options.node_distribution = NodeCountDistribution::kUniform;
      } else if (value == "geometric") {
        options.node_distribution = NodeCountDistribution::kGeometric;
      } else {
        return UsageError(err, "--nodes-dist: '" + value +
                                   "' is not fixed, uniform or geometric");
      }
    } else if (arg == "--seed") {
      if (!ParseUnsigned(value, std::numeric_limits<std::uint64_t>::max(),
                         &options.seed)) {
        return UsageError(err, "--seed: '" + value + "' is not a whole number");
      }
    } else if (arg == "-o" || arg == "--output") {
      output = value;
    } else {
      return UsageError(err, "unknown option '" + arg + "'");
    }
  }

  const std::string problem = CheckKbGeneratorOptions(options);
  if (!problem.empty()) return UsageError(err, problem);

  if (output.empty()) {
    if (!GenerateKb(options, out) || !out.flush()) {
      err << "error: cannot write to standard output\n";
      return 1;
    }
    return 0;
  }
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  if (!file) {
    err << "error: " << output << ": cannot open for writing\n";
    return 1;
  }
  if (!GenerateKb(options, file) || !file.flush()) {
    err << "error: " << output << ": write failed\n";
    return 1;
  }
  file.close();
  if (!file) {
    err << "error: " << output << ": write failed\n";
    return 1;
  }
  return 0;
}

}  // namespace tavrin::tools
