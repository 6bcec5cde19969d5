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
    "  --class-roles       link event nouns and substances with CoEvent and\n"
    "                      MaterialOf, which place them by the event or the\n"
    "                      product (default: the plain roles derived and\n"
    "                      SubstanceOf; --no-class-roles says so)\n"
    "  --leaf-concepts WHICH\n"
    "                      leaf synsets that get concepts of their own besides\n"
    "                      antonyms and those needed to keep definitions\n"
    "                      apart: none, verbs (default), tagged (verbs and\n"
    "                      senses in common use), all (as many as fit)\n"
    "  --gloss-words N     content words of a gloss kept in its definition,\n"
    "                      0 to 63 (default 6; 0 leaves the glosses out)\n"
    "  --gloss-leaves-only gloss words only for synsets that are not concepts\n"
    "  --no-verb-classes   hang the verb tops directly under Verb\n"
    "  --no-antonym-poles  hang antonyms directly under their hypernym, not\n"
    "                      under a pole of their own\n"
    "  --no-extra-hypernyms\n"
    "                      leave out a synset's second and further hypernyms\n"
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

bool ParseCount(const std::string& text, std::size_t max, std::size_t* value) {
  if (text.empty() || text.size() > 6 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  unsigned long parsed = std::strtoul(text.c_str(), nullptr, 10);
  if (parsed > max) return false;
  *value = parsed;
  return true;
}

bool ParseLeafConcepts(const std::string& text, LeafConcepts* value) {
  static const std::pair<const char*, LeafConcepts> kNames[] = {
      {"none", LeafConcepts::kNone},
      {"verbs", LeafConcepts::kVerbs},
      {"tagged", LeafConcepts::kTagged},
      {"all", LeafConcepts::kAll}};
  for (const auto& [name, which] : kNames) {
    if (text == name) {
      *value = which;
      return true;
    }
  }
  return false;
}

const char* LeafConceptsName(LeafConcepts which) {
  switch (which) {
    case LeafConcepts::kNone:
      return "none";
    case LeafConcepts::kVerbs:
      return "verbs";
    case LeafConcepts::kTagged:
      return "tagged";
    case LeafConcepts::kAll:
      return "all";
  }
  return "?";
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
      std::string text;
      if (!value(&text) || !ParseLeafConcepts(text, &parsed->mapping.leaf_concepts)) {
        return "--leaf-concepts needs one of none, verbs, tagged, all";
      }
    } else if (arg == "--gloss-words") {
      std::string text;
      std::size_t count = 0;
      if (!value(&text) || !ParseCount(text, kMaxDefinitionChildren, &count)) {
        return "--gloss-words needs a number from 0 to 63";
      }
      parsed->mapping.gloss_words = count;
    } else if (arg == "--gloss-leaves-only") {
      parsed->mapping.gloss_on_concepts = false;
    } else if (arg == "--no-antonym-poles") {
      parsed->mapping.antonym_poles = false;
    } else if (arg == "--no-verb-classes") {
      parsed->mapping.verb_classes = false;
    } else if (arg == "--no-extra-hypernyms") {
      parsed->mapping.extra_hypernyms = false;
    } else if (arg == "--class-roles") {
      parsed->mapping.class_roles = true;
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
      ", leaf concepts " + LeafConceptsName(args.mapping.leaf_concepts) +
      ", gloss words " + std::to_string(args.mapping.gloss_words) +
      (args.mapping.gloss_on_concepts ? "" : " (leaves only)") +
      (args.mapping.verb_classes ? ", verb classes" : "") +
      (args.mapping.extra_hypernyms ? ", extra hypernyms" : "") +
      (args.mapping.antonym_poles ? ", antonym poles" : ""));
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
  out << "  " << report.distinct_definitions << " distinct definitions of "
      << report.synsets << " synsets; " << report.promoted_leaves
      << " leaf synsets made concepts (" << report.promoted_antonyms
      << " for antonym pairs, " << report.promoted_distinct
      << " to keep definitions apart), " << report.sense_marked
      << " told apart by a sense node\n";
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
