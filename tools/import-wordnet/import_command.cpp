#include "import_command.h"

#include "command_line.h"
#include "error_reporter.h"
#include "exit_codes.h"
#include "kb_writer.h"
#include "numbers.h"
#include "wordnet_database.h"
#include "wordnet_mapping.h"

namespace tavrin::tools::wordnet {
namespace {

constexpr char kDefaultDir[] = "/usr/share/wordnet";

constexpr char kUsage[] =
    "usage: tavrin-import-wordnet [DIR] -o FILE [options]\n"
    "\n"
    "Reads a WordNet 3.0 database (data.* and index.* of nouns, verbs,\n"
    "adjectives and adverbs) from DIR, default /usr/share/wordnet, and writes\n"
    "a knowledge-base file for tavrin-ws --kb FILE. The same database always\n"
    "gives the same file. docs/wordnet.md describes the mapping.\n"
    "\n"
    "options:\n"
    "  -o, --output FILE   knowledge-base file to write (required)\n"
    "  --max-codes N       budget of concept and role codes, 1 to 65534\n"
    "                      (default 65534)\n"
    "  --no-frames         give the concepts no frames\n"
    "  --no-class-roles    link event nouns and substances with plain roles\n"
    "                      instead of CoEvent and MaterialOf\n"
    "  --leaf-concepts     spend the codes the taxonomy leaves free on leaf\n"
    "                      synsets, the senses in common use first\n"
    "  -h, --help          show this help\n"
    "\n"
    "exit status: 0 written, 1 unreadable or damaged database or write\n"
    "error, 2 usage error\n";

struct Arguments {
  std::string dir = kDefaultDir;
  std::string output;
  MappingOptions mapping;
  bool help = false;
};

enum OptionId : int {
  kOptionHelp,
  kOptionOutput,
  kOptionMaxCodes,
  kOptionNoFrames,
  kOptionLeafConcepts,
  kOptionNoClassRoles,
};

constexpr OptionSpec kOptions[] = {
    {kOptionHelp, "--help", "-h", false},
    {kOptionOutput, "--output", "-o", true},
    {kOptionMaxCodes, "--max-codes", "", true},
    {kOptionNoFrames, "--no-frames", "", false},
    {kOptionLeafConcepts, "--leaf-concepts", "", false},
    {kOptionNoClassRoles, "--no-class-roles", "", false},
};

// Returns an empty string on success, else what is wrong.
std::string ParseArguments(const std::vector<std::string>& args,
                           Arguments* parsed) {
  CommandLine line;
  const Status split = SplitCommandLine(args, kOptions, &line);
  if (!split.ok) return split.message;
  for (const GivenOption& option : line.options) {
    switch (option.spec->id) {
      case kOptionHelp:
        parsed->help = true;
        break;
      case kOptionOutput:
        if (option.value.empty()) return option.name + " needs a file name";
        parsed->output = option.value;
        break;
      case kOptionMaxCodes: {
        const auto budget = ParseWholeNumber(option.value, kMaxCodes);
        if (!budget || *budget == 0) {
          return "--max-codes needs a number from 1 to 65534";
        }
        parsed->mapping.max_codes = static_cast<std::size_t>(*budget);
        break;
      }
      case kOptionNoFrames:
        parsed->mapping.frames = false;
        break;
      case kOptionLeafConcepts:
        parsed->mapping.leaf_concepts = true;
        break;
      case kOptionNoClassRoles:
        parsed->mapping.class_roles = false;
        break;
    }
  }
  if (line.operands.size() > 1) {
    return "more than one database directory ('" + line.operands[0] + "', '" +
           line.operands[1] + "')";
  }
  if (!line.operands.empty()) parsed->dir = line.operands[0];
  if (!parsed->help && parsed->output.empty()) {
    return "missing -o FILE, the knowledge-base file to write";
  }
  return "";
}

void AddHeader(const Arguments& args, const Database& db,
               const MappingReport& report, KbModel* model) {
  auto& h = model->header_lines;
  h.push_back("Knowledge base imported by tavrin-import-wordnet from the");
  h.push_back("WordNet 3.0 database; docs/wordnet.md describes the mapping.");
  h.push_back(
      "options: max-codes " + std::to_string(args.mapping.max_codes) +
      (args.mapping.frames ? ", frames" : ", no frames") +
      (args.mapping.class_roles ? ", class roles" : ", no class roles") +
      (args.mapping.leaf_concepts ? ", leaf concepts" : ""));
  h.push_back(std::to_string(report.synsets) +
              " synsets: " + std::to_string(report.synset_concepts) +
              " concepts, " + std::to_string(report.structural_concepts) +
              " structural concepts, " + std::to_string(model->entries.size()) +
              " entries");
  h.push_back("");
  h.push_back("The database's licence, which asks to go with every copy:");
  h.push_back("");
  for (const std::string& line : db.licence) h.push_back(line);
}

}  // namespace

int RunImportWordnet(const std::vector<std::string>& argv, std::ostream& out,
                     std::ostream& err) {
  const ErrorReporter reporter("tavrin-import-wordnet", err);
  Arguments args;
  std::string problem = ParseArguments(argv, &args);
  if (!problem.empty()) return reporter.UsageError(problem);
  if (args.help) {
    out << kUsage;
    return FinishOutput(out, reporter);
  }

  Database db;
  Status status = ReadDatabase(args.dir, &db);
  KbModel model;
  MappingReport report;
  if (status.ok) status = MapDatabase(db, args.mapping, &model, &report);
  if (status.ok) {
    AddHeader(args, db, report, &model);
    status = WriteKbFile(model, args.output);
  }
  if (!status.ok) return reporter.Fail(status.message);
  out << "wrote " << args.output << ": " << model.roles.size() << " roles, "
      << model.concepts.size() << " concepts (" << report.synset_concepts
      << " synsets, " << report.structural_concepts << " structural), "
      << model.entries.size() << " entries, " << model.synonym_groups.size()
      << " synonym groups, " << model.antonym_pairs.size()
      << " antonym pairs\n";
  if (report.demoted_for_budget || report.rehung_for_depth ||
      report.capped_definitions || report.skipped_antonyms) {
    out << "  " << report.demoted_for_budget
        << " synsets with hyponyms made entries for the code budget, "
        << report.rehung_for_depth << " concepts moved up for the path limit, "
        << report.capped_definitions << " definitions cut to 64 nodes, "
        << report.skipped_antonyms
        << " antonyms left out (entry already paired)\n";
  }
  return FinishOutput(out, reporter);
}

}  // namespace tavrin::tools::wordnet
