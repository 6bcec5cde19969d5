#include "import_command.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#include "kb_writer.h"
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

bool ParseCodeBudget(const std::string& text, std::size_t* value) {
  if (text.empty() || text.size() > 6 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  unsigned long parsed = std::strtoul(text.c_str(), nullptr, 10);
  if (parsed == 0 || parsed > kMaxCodes) return false;
  *value = parsed;
  return true;
}

// Returns an empty string on success, else what is wrong.
std::string ParseArguments(const std::vector<std::string>& args,
                           Arguments* parsed) {
  bool have_dir = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    if (arg == "-h" || arg == "--help") {
      parsed->help = true;
    } else if (arg == "-o" || arg == "--output") {
      if (!value(&parsed->output) || parsed->output.empty()) {
        return arg + " needs a file name";
      }
    } else if (arg == "--max-codes") {
      std::string text;
      if (!value(&text) || !ParseCodeBudget(text, &parsed->mapping.max_codes)) {
        return "--max-codes needs a number from 1 to 65534";
      }
    } else if (arg == "--no-frames") {
      parsed->mapping.frames = false;
    } else if (arg == "--leaf-concepts") {
      parsed->mapping.leaf_concepts = true;
    } else if (arg == "--no-class-roles") {
      parsed->mapping.class_roles = false;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option '" + arg + "'";
    } else if (have_dir) {
      return "more than one database directory ('" + parsed->dir + "', '" +
             arg + "')";
    } else {
      parsed->dir = arg;
      have_dir = true;
    }
  }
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

static int RunImport(const std::vector<std::string>& argv, std::ostream& out,
                     std::ostream& err) {
  Arguments args;
  std::string problem = ParseArguments(argv, &args);
  if (!problem.empty()) {
    err << "error: " << problem << "\n"
        << "try 'tavrin-import-wordnet --help'\n";
    return kExitUsage;
  }
  if (args.help) {
    // Flushed here: an error of standard output shows only when it is.
    out << kUsage << std::flush;
    return out ? kExitOk : kExitFailure;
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
  if (!status.ok) {
    err << "error: " << status.message << "\n";
    return kExitFailure;
  }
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
  out.flush();
  return out ? kExitOk : kExitFailure;
}

int RunImportWordnet(const std::vector<std::string>& argv, std::ostream& out,
                     std::ostream& err) {
  // A database too large for memory is one more failure: the output is
  // written only once everything is built, so the earlier file stays.
  try {
    return RunImport(argv, out, err);
  } catch (const std::bad_alloc&) {
    err << "error: out of memory while importing, nothing written\n";
    return kExitFailure;
  }
}

}  // namespace tavrin::tools::wordnet
