/*
 * Runs the whole import for one command line: the arguments become an Arguments value, the source
 * files a KbModel, and the model the output file. ParseArguments checks what the command line
 * alone can show. RunImport then refuses an output that names an input, reads and maps the
 * database, adds word forms, senses and Chinese entries, writes the file and last prints a
 * summary. One Status is carried through these steps, so the first failure skips the rest and is
 * the one reported. The order matters: header and summary count entries, which must be complete by
 * then.
 */
#include "import_command.h"

#include <new>

#include "chinese_import.h"
#include "command_line.h"
#include "error_reporter.h"
#include "exit_codes.h"
#include "kb_writer.h"
#include "sense_import.h"
#include "word_forms.h"
#include "numbers.h"
#include "same_file.h"
#include "tavrin_output_file.h"
#include "wordnet_database.h"
#include "wordnet_mapping.h"

namespace tavrin::tools::wordnet {
namespace {

// ParseArguments keeps this folder when the command line has no operand. kUsage spells the same
// path out, so the two must change together.
constexpr char kDefaultDir[] = "/usr/share/wordnet";

// Plain text, tied to nothing in the code: limits, defaults and option names here must be changed
// by hand along with kOptions, the checks in ParseArguments and the option structs.
constexpr char kUsage[] =
    "usage: tavrin-import-wordnet [DIR] -o FILE [options]\n"
    "\n"
    "Reads a WordNet 3.0 database (data.* and index.* of nouns, verbs,\n"
    "adjectives and adverbs) from DIR, default /usr/share/wordnet, and writes\n"
    "a knowledge-base file for tavrin-ws --kb FILE. The same database always\n"
    "gives the same file. docs/wordnet.md describes the mapping.\n"
    "\n"
    "options:\n"
    "  -o, --output FILE   knowledge-base file to write (required; '-' for\n"
    "                      standard output, the summary then on standard\n"
    "                      error)\n"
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
    "                      apart: none, verbs, tagged-nouns (verbs and nouns\n"
    "                      in common use, default), tagged (verbs and senses\n"
    "                      in common use), all (as many as fit)\n"
    "  --gloss-words N     content words of a gloss kept in its definition,\n"
    "                      0 to 63 (default 6; 0 leaves the glosses out)\n"
    "  --gloss-leaves-only gloss words only for synsets that are not concepts\n"
    "  --no-verb-classes   hang the verb tops directly under Verb\n"
    "  --no-antonym-poles  hang antonyms directly under their hypernym, not\n"
    "                      under a pole of their own\n"
    "  --antonym-pole-levels N\n"
    "                      levels of structural concepts a pole of a noun,\n"
    "                      adjective or adverb has, 1 to 8 (default 1)\n"
    "  --verb-antonym-pole-levels N\n"
    "                      the same for verbs (default 4)\n"
    "  --no-extra-hypernyms\n"
    "                      leave out a synset's second and further hypernyms\n"
    "  --first-hypernym    place a synset under its first hypernym, not the\n"
    "                      one with the longest chain above it\n"
    "  --chinese DIR       add the words of the Chinese wordnets in DIR (the\n"
    "                      tab files of data/chinese-wordnet, each with its\n"
    "                      licence) as entries of their synsets;\n"
    "                      docs/chinese.md\n"
    "  --chinese-report FILE\n"
    "                      with --chinese: write the links left out, one a\n"
    "                      line (lemma, file:line, reason), to FILE\n"
    "  --cedict FILE       with --chinese: also the words of a CEDICT\n"
    "                      dictionary (as scripts/fetch-cedict fetches it)\n"
    "                      that the wordnets lack, on the synsets of their\n"
    "                      first English glosses; the file is then adapted\n"
    "                      CC BY-SA material and its header says so\n"
    "  --chinese-synsets FILE\n"
    "                      with --chinese: write each Chinese entry's synset,\n"
    "                      one a line (word, part of speech, offset), to FILE\n"
    "  --frame-gloss-words N\n"
    "                      content words of a gloss kept in its concept's\n"
    "                      frame, 0 to 32 (default 12)\n"
    "  --no-frame-gloss-self\n"
    "                      leave a concept itself out of its frame's gloss\n"
    "                      words\n"
    "  --no-similar-clusters\n"
    "                      leave the synsets WordNet links as alike (also\n"
    "                      see, verb groups) out of their frames\n"
    "  --frame-hypernyms WHICH\n"
    "                      further hypernyms whose chains of classes a\n"
    "                      frame holds beside its own chain: none, own (the\n"
    "                      synset's), all (at every level, default)\n"
    "  -h, --help          show this help\n"
    "\n"
    "exit status: 0 written, 1 unreadable or damaged database or write\n"
    "error, 2 usage error\n";

// What one command line asks for. Members that no option sets keep their initial values, which are
// thus the defaults.
struct Arguments {
  std::string dir = kDefaultDir;
  // Empty means that -o was not given. ParseArguments accepts that only together with help, so
  // past the help branch RunImport has a name here.
  std::string output;
  MappingOptions mapping;
  // RunImport takes an empty dir to mean no Chinese import, and an empty report or synsets file to
  // mean that this list is not wanted.
  ChineseOptions chinese;
  bool help = false;
};

// A new option needs an id here, a row in kOptions and a case in ParseArguments; that switch has
// no default, so without the case the option would be accepted and do nothing.
enum OptionId : int {
  kOptionHelp,
  kOptionOutput,
  kOptionMaxCodes,
  kOptionNoFrames,
  kOptionLeafConcepts,
  kOptionNoClassRoles,
  kOptionClassRoles,
  kOptionGlossWords,
  kOptionGlossLeavesOnly,
  kOptionNoVerbClasses,
  kOptionNoAntonymPoles,
  kOptionAntonymPoleLevels,
  kOptionVerbAntonymPoleLevels,
  kOptionNoExtraHypernyms,
  kOptionFirstHypernym,
  kOptionChinese,
  kOptionChineseReport,
  kOptionChineseSynsets,
  kOptionCedict,
  kOptionFrameGlossWords,
  kOptionNoSimilarClusters,
  kOptionFrameHypernyms,
  kOptionNoFrameGlossSelf,
};

// Each row gives the id, the long and short names and whether a value follows. The last must agree
// with ParseArguments: it is true for just the options whose case reads option.value.
constexpr OptionSpec kOptions[] = {
    {kOptionHelp, "--help", "-h", false},
    {kOptionOutput, "--output", "-o", true},
    {kOptionMaxCodes, "--max-codes", "", true},
    {kOptionNoFrames, "--no-frames", "", false},
    {kOptionLeafConcepts, "--leaf-concepts", "", true},
    {kOptionNoClassRoles, "--no-class-roles", "", false},
    {kOptionClassRoles, "--class-roles", "", false},
    {kOptionGlossWords, "--gloss-words", "", true},
    {kOptionGlossLeavesOnly, "--gloss-leaves-only", "", false},
    {kOptionNoVerbClasses, "--no-verb-classes", "", false},
    {kOptionNoAntonymPoles, "--no-antonym-poles", "", false},
    {kOptionAntonymPoleLevels, "--antonym-pole-levels", "", true},
    {kOptionVerbAntonymPoleLevels, "--verb-antonym-pole-levels", "", true},
    {kOptionNoExtraHypernyms, "--no-extra-hypernyms", "", false},
    {kOptionFirstHypernym, "--first-hypernym", "", false},
    {kOptionChinese, "--chinese", "", true},
    {kOptionChineseReport, "--chinese-report", "", true},
    {kOptionChineseSynsets, "--chinese-synsets", "", true},
    {kOptionCedict, "--cedict", "", true},
    {kOptionFrameGlossWords, "--frame-gloss-words", "", true},
    {kOptionNoSimilarClusters, "--no-similar-clusters", "", false},
    {kOptionFrameHypernyms, "--frame-hypernyms", "", true},
    {kOptionNoFrameGlossSelf, "--no-frame-gloss-self", "", false},
};

// Matches the whole text, case included, and leaves *value alone when nothing matches. The
// spellings are repeated in LeafConceptsName, in the error message of ParseArguments and in
// kUsage.
bool ParseLeafConcepts(const std::string& text, LeafConcepts* value) {
  static const std::pair<const char*, LeafConcepts> kNames[] = {
      {"none", LeafConcepts::kNone},
      {"verbs", LeafConcepts::kVerbs},
      {"tagged-nouns", LeafConcepts::kTaggedNouns},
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
    case LeafConcepts::kTaggedNouns:
      return "tagged-nouns";
    case LeafConcepts::kTagged:
      return "tagged";
    case LeafConcepts::kAll:
      return "all";
  }
  return "?";
}

// Serves both directions: ParseFrameHypernyms looks up by name and FrameHypernymsName by value, so
// a choice added here is read and written alike. The error message and kUsage list the names
// separately.
constexpr std::pair<const char*, FrameHypernyms> kFrameHypernymNames[] = {
    {"none", FrameHypernyms::kNone},
    {"own", FrameHypernyms::kOwn},
    {"all", FrameHypernyms::kAll}};

bool ParseFrameHypernyms(const std::string& text, FrameHypernyms* value) {
  for (const auto& [name, which] : kFrameHypernymNames) {
    if (text == name) {
      *value = which;
      return true;
    }
  }
  return false;
}

const char* FrameHypernymsName(FrameHypernyms which) {
  for (const auto& [name, value] : kFrameHypernymNames) {
    if (value == which) return name;
  }
  return "?";
}

// Returns an empty string on success, else what is wrong.
std::string ParseArguments(const std::vector<std::string>& args,
                           Arguments* parsed) {
  CommandLine line;
  const Status split = SplitCommandLine(args, kOptions, &line);
  if (!split.ok) return split.message;
  // Options are applied in the order of line.options, a later one overwriting an earlier:
  // --class-roles and then --no-class-roles leaves class_roles false. An error returns at once
  // with *parsed half filled, so the caller must not use it then.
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
        // ParseWholeNumber is given only an upper limit, so 0 comes back as a number and needs its
        // own test; a text it rejects gives an empty result instead.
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
        if (!ParseLeafConcepts(option.value, &parsed->mapping.leaf_concepts)) {
          return "--leaf-concepts needs one of none, verbs, tagged-nouns, tagged, all";
        }
        break;
      case kOptionNoClassRoles:
        parsed->mapping.class_roles = false;
        break;
      case kOptionClassRoles:
        parsed->mapping.class_roles = true;
        break;
      case kOptionGlossWords: {
        const auto count =
            ParseWholeNumber(option.value, kMaxDefinitionChildren);
        // Tests whether there is a number, not its value: "0" passes and sets gloss_words to 0,
        // which leaves the glosses out.
        if (!count) return "--gloss-words needs a number from 0 to 63";
        parsed->mapping.gloss_words = static_cast<std::size_t>(*count);
        break;
      }
      case kOptionNoSimilarClusters:
        parsed->mapping.similar_clusters = false;
        break;
      case kOptionNoFrameGlossSelf:
        parsed->mapping.frame_gloss_self = false;
        break;
      case kOptionFrameHypernyms:
        if (!ParseFrameHypernyms(option.value,
                                 &parsed->mapping.frame_hypernyms)) {
          return "--frame-hypernyms needs one of none, own, all";
        }
        break;
      case kOptionFrameGlossWords: {
        const auto count = ParseWholeNumber(option.value, 32);
        if (!count) return "--frame-gloss-words needs a number from 0 to 32";
        parsed->mapping.frame_gloss_words = static_cast<std::size_t>(*count);
        break;
      }
      case kOptionGlossLeavesOnly:
        parsed->mapping.gloss_on_concepts = false;
        break;
      case kOptionNoVerbClasses:
        parsed->mapping.verb_classes = false;
        break;
      case kOptionNoAntonymPoles:
        parsed->mapping.antonym_poles = false;
        break;
      case kOptionAntonymPoleLevels:
      case kOptionVerbAntonymPoleLevels: {
        // Both options share the range check, and this flag picks the name in the message and the
        // field to set. "--verb-antonym-pole-levels 3" sets verb_antonym_pole_levels to 3 and
        // leaves antonym_pole_levels alone; 0 and 9 are refused.
        const bool verbs = option.spec->id == kOptionVerbAntonymPoleLevels;
        const auto count = ParseWholeNumber(option.value, 8);
        if (!count || *count == 0) {
          return std::string(verbs ? "--verb-antonym-pole-levels"
                                   : "--antonym-pole-levels") +
                 " needs a number from 1 to 8";
        }
        (verbs ? parsed->mapping.verb_antonym_pole_levels
               : parsed->mapping.antonym_pole_levels) =
            static_cast<std::size_t>(*count);
        break;
      }
      case kOptionNoExtraHypernyms:
        parsed->mapping.extra_hypernyms = false;
        break;
      case kOptionFirstHypernym:
        parsed->mapping.deepest_hypernym = false;
        break;
      case kOptionChinese:
        // RunImport would take an empty dir for no Chinese import and skip it silently, so an
        // empty value is refused here. The same holds for the report and synsets files below.
        if (option.value.empty()) return option.name + " needs a folder";
        parsed->chinese.dir = option.value;
        break;
      case kOptionChineseReport:
        if (option.value.empty()) return option.name + " needs a file name";
        parsed->chinese.report_file = option.value;
        break;
      case kOptionCedict:
        if (option.value.empty()) return option.name + " needs a file name";
        parsed->chinese.cedict_file = option.value;
        break;
      case kOptionChineseSynsets:
        if (option.value.empty()) return option.name + " needs a file name";
        parsed->chinese.synsets_file = option.value;
        break;
    }
  }
  if (line.operands.size() > 1) {
    return "more than one database directory ('" + line.operands[0] + "', '" +
           line.operands[1] + "')";
  }
  if (!line.operands.empty()) parsed->dir = line.operands[0];
  // These checks wait until all options are read, so that --chinese-report may come before
  // --chinese on the command line.
  if (!parsed->chinese.report_file.empty() && parsed->chinese.dir.empty()) {
    return "--chinese-report needs --chinese DIR";
  }
  if (!parsed->chinese.synsets_file.empty() && parsed->chinese.dir.empty()) {
    return "--chinese-synsets needs --chinese DIR";
  }
  if (!parsed->chinese.cedict_file.empty() && parsed->chinese.dir.empty()) {
    return "--cedict needs --chinese DIR";
  }
  // -h is enough without -o. The earlier checks still hold with it: "-h --max-codes 0" is a usage
  // error and does not print the help.
  if (!parsed->help && parsed->output.empty()) {
    return "missing -o FILE, the knowledge-base file to write";
  }
  return "";
}

// Appends to header_lines; AddChineseHeader's lines follow. Call it after the last step that adds
// entries, since it writes down model->entries.size(); the other counts come from the report that
// MapDatabase filled.
void AddHeader(const Arguments& args, const Database& db,
               const MappingReport& report, KbModel* model) {
  auto& h = model->header_lines;
  h.push_back("Knowledge base imported by tavrin-import-wordnet from the");
  h.push_back("WordNet 3.0 database; docs/wordnet.md describes the mapping.");
  // Each choice needs its parentheses, as + binds tighter than ?:. Some switches show by silence
  // that they are off: with frames off and antonym poles of 1 and 4 levels the line ends in ",
  // antonym poles 1 (verbs 4)", and the settings that concern only frames are left out.
  h.push_back(
      "options: max-codes " + std::to_string(args.mapping.max_codes) +
      (args.mapping.frames ? ", frames" : ", no frames") +
      (args.mapping.class_roles ? ", class roles" : ", no class roles") +
      ", leaf concepts " + LeafConceptsName(args.mapping.leaf_concepts) +
      ", gloss words " + std::to_string(args.mapping.gloss_words) +
      (args.mapping.gloss_on_concepts ? "" : " (leaves only)") +
      (args.mapping.verb_classes ? ", verb classes" : "") +
      (args.mapping.extra_hypernyms ? ", extra hypernyms" : "") +
      (args.mapping.deepest_hypernym ? ", deepest hypernym" : "") +
      (args.mapping.antonym_poles
           ? ", antonym poles " +
                 std::to_string(args.mapping.antonym_pole_levels) +
                 " (verbs " +
                 std::to_string(args.mapping.verb_antonym_pole_levels) + ")"
           : "") +
      (args.mapping.frames
           ? ", frame gloss words " +
                 std::to_string(args.mapping.frame_gloss_words) +
                 (args.mapping.frame_gloss_self ? " and self" : "") +
                 ", frame hypernyms " +
                 FrameHypernymsName(args.mapping.frame_hypernyms)
           : ""));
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

// What was written, on standard output, or beside the knowledge base on
// standard error when that went to standard output.
void WriteSummary(const Arguments& args, const KbModel& model,
                  const MappingReport& report, std::ostream& summary) {
  // The sizes are those of the finished model, Chinese entries included, while the numbers from
  // report describe what MapDatabase did.
  summary << "wrote " << args.output << ": " << model.roles.size() << " roles, "
      << model.concepts.size() << " concepts (" << report.synset_concepts
      << " synsets, " << report.structural_concepts << " structural), "
      << model.entries.size() << " entries, " << model.synonym_groups.size()
      << " synonym groups, " << model.antonym_pairs.size()
      << " antonym pairs\n";
  summary << "  " << report.distinct_definitions << " distinct definitions of "
      << report.synsets << " synsets; " << report.promoted_leaves
      << " leaf synsets made concepts (" << report.promoted_antonyms
      << " for antonym pairs, " << report.promoted_distinct
      << " to keep definitions apart), " << report.sense_marked
      << " told apart by a sense node\n";
  // Printed when at least one of the four is not zero, and then with all four: with 3 capped
  // definitions alone the other numbers show as 0.
  if (report.demoted_for_budget || report.rehung_for_depth ||
      report.capped_definitions || report.skipped_antonyms) {
    summary << "  " << report.demoted_for_budget
        << " synsets with hyponyms made entries for the code budget, "
        << report.rehung_for_depth << " concepts moved up for the path limit, "
        << report.capped_definitions << " definitions cut to 64 nodes, "
        << report.skipped_antonyms
        << " antonyms left out (entry already paired)\n";
  }
}

// Returns the exit status. Problems with the command line, including an output that names an
// input, end as usage errors before the database is read; later failures go through reporter.Fail.
int RunImport(const std::vector<std::string>& argv, std::ostream& out,
              std::ostream& err) {
  const ErrorReporter reporter("tavrin-import-wordnet", err);
  Arguments args;
  std::string problem = ParseArguments(argv, &args);
  if (!problem.empty()) return reporter.UsageError(problem);
  if (args.help) {
    out << kUsage;
    return FinishOutput(out, reporter);
  }

  // The output replaces its file only at the end, but a database file it
  // named would be gone.
  std::vector<NamedFile> inputs;
  for (const std::string& file : DatabaseFiles(args.dir)) {
    inputs.push_back({"the database file", file});
  }
  AddChineseInputs(args.chinese, &inputs);
  // Runs before anything is written, so a clash costs no file. OutputIsAnInput gives an empty text
  // when the output is none of the inputs.
  for (const NamedFile& output : ChineseOutputs(args.output, args.chinese)) {
    const std::string clash = OutputIsAnInput(output, inputs);
    if (!clash.empty()) return reporter.UsageError(clash);
  }

  Database db;
  bool to_standard_output = false;
  // From here status holds the first failure: each later step asks for status.ok, so what follows
  // a failed step is skipped and its message reaches reporter.Fail below.
  Status status = ReadDatabase(args.dir, &db);
  KbModel model;
  MappingReport report;
  ChineseImport chinese;
  if (status.ok && !args.chinese.dir.empty()) {
    status = ReadChinese(args.chinese, &chinese);
  }
  if (status.ok) status = MapDatabase(db, args.mapping, &model, &report);
  if (status.ok) {
    // The order counts: Chinese entries need the model as MapDatabase and AddWordForms leave it,
    // with the definition of synset i at definitions[i] (chinese_links.h), so AddChinese comes
    // after both.
    AddWordForms(db, &model);
    AddSenses(db, &model);
    if (!args.chinese.dir.empty()) status = AddChinese(db, &chinese, &model);
  }
  if (status.ok) {
    // The header needs the final number of entries, so it follows AddChinese, and it must be in
    // the model before WriteKbFile writes the model out.
    AddHeader(args, db, report, &model);
    if (!args.chinese.dir.empty()) AddChineseHeader(chinese, &model);
    // Besides "-", a path can name standard output too. The answer is kept for the summary, which
    // must not be mixed into a knowledge base written to the same stream.
    to_standard_output =
        args.output == "-" || NamesStandardOutput(args.output);
    status = WriteKbFile(model, args.output, out);
  }
  // The two lists come after the knowledge base. If one cannot be written the run still fails,
  // although the knowledge base has been written by then.
  if (status.ok && !args.chinese.report_file.empty()) {
    status = WriteChineseReport(chinese, args.chinese.report_file, out);
  }
  if (status.ok && !args.chinese.synsets_file.empty()) {
    status = WriteChineseSynsets(chinese, model, args.chinese.synsets_file, out);
  }
  if (!status.ok) return reporter.Fail(status.message);
  // The file is in place; running out of memory now only cuts the summary.
  try {
    std::ostream& summary = to_standard_output ? err : out;
    WriteSummary(args, model, report, summary);
    if (!args.chinese.dir.empty()) WriteChineseSummary(chinese, summary);
  } catch (const std::bad_alloc&) {
    return reporter.Fail("out of memory after writing the knowledge base");
  }
  return FinishOutput(out, reporter);
}

}  // namespace

// Turns std::bad_alloc from RunImport into an ordinary failure; other exceptions pass to the
// caller. RunImport catches the same exception itself around the summary, since the file has been
// written by that point and the message must differ.
int RunImportWordnet(const std::vector<std::string>& argv, std::ostream& out,
                     std::ostream& err) {
  // A database too large for memory is one more failure: the output is
  // written only once everything is built, so the earlier file stays.
  try {
    return RunImport(argv, out, err);
  } catch (const std::bad_alloc&) {
    // RunImport's own reporter is gone once the exception has left it, so the message needs a new
    // one with the same program name.
    return ErrorReporter("tavrin-import-wordnet", err)
        .Fail("out of memory while importing, nothing written");
  }
}

}  // namespace tavrin::tools::wordnet
