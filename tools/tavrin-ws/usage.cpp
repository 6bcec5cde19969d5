/*
 * Builds the usage lines and help texts as strings, which the caller prints. HelpText starts with
 * the command's UsageLine and a blank line, adds that command's own text, and appends blocks
 * shared between commands, so that the scoring options are worded once. Each shared block ends in
 * a line break and has none in front; HelpText supplies the blank lines between them. The tuning
 * defaults and the neighbor count are read from the program's own values instead of being typed
 * into the text. A new command needs a case in both functions and a line in the general list.
 */
#include "usage.h"

#include "score_format.h"
#include "tavrin_tuning.h"

namespace tavrin::tools::ws {
namespace {

// Gives a default as short as it can be shown. A whole number loses its decimal point too:
// "1.000000" shrinks to "1." in the loop and then to "1".
std::string Default(float value) {
  // The trimming relies on this text having a decimal point, which stops the loop: "10.000000"
  // ends as "10". Without the point, "10" itself would be cut to "1".
  std::string text = host::FormatScore(value);
  // Trim "0.125000" to "0.125" for the help text.
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  // This has to come after the loop, since the point is the last character only once the zeros
  // behind it are gone.
  if (text.back() == '.') text.pop_back();
  return text;
}

// The values come from a default-constructed Tuning, so a default changed there shows up here
// without an edit. The option names and their descriptions are fixed text and have to be kept in
// step with the parser by hand.
std::string TuningHelp() {
  const Tuning t;
  return "Tuning (the defaults make an entry score 1 against itself):\n"
         "  --alpha X    class-term smoothing, > 0 (default " +
         Default(t.alpha) +
         ")\n"
         "  --w-class X  weight of the taxonomy class term (default " +
         Default(t.w_class) +
         ")\n"
         "  --w-frame X  weight of the class-frame term (default " +
         Default(t.w_frame) +
         ")\n"
         "  --w-def X    weight of the definition term (default " +
         Default(t.w_def) +
         ")\n"
         "  --bonus X    bonus when one definition matches the other "
         "(default " +
         Default(t.bonus) + ")\n";
}

// Closes the help of each command. In the general help a note on command help and exit statuses
// still follows it.
const char kCommonHelp[] =
    "Common options:\n"
    "  --kb FILE    knowledge base to use (else $TAVRIN_KB, else the bundled\n"
    "               one)\n"
    "  -h, --help   show this help\n"
    "  --version    show the program's version\n";

// The options and forms every command that reads words shares.
const char kWordsHelp[] =
    "  --senses R   weighted (default), max, first or ranked: how the\n"
    "               senses of two words make one score (docs/cli.md)\n"
    "  --sense-decay X  the ranked rule's factor per rank step is 1 - X,\n"
    "               0 to below 1 (default 0.1)\n"
    "  --pos P      only senses of part of speech P (n, v, a, r or the\n"
    "               file's own) for words that do not name one\n"
    "  --measure M  similarity (default) or relatedness: the score raised\n"
    "               by links, derivations and glosses the senses share\n"
    "Words may be typed as WORD, Word, WORDS, \"two words\", WORD#P (one part\n"
    "of speech), WORD@N (its N-th sense, as output names them) or a sense's\n"
    "name such as dog.n.01 (tavrin-ws senses WORD lists them).\n";

// Shared by pairs, neighbors and eval; the help of sim leaves it out. It has no heading, because
// kWordsHelp follows it directly in all three and the two read as one option list.
const char kJobsHelp[] =
    "  -j, --jobs N threads, one similarity object each (default: the\n"
    "               machine's hardware threads)\n"
    "  --engine E   precomputed (the default: each entry's data fetched\n"
    "               once) or library (the similarity library on every\n"
    "               pair); both give the same scores\n";

}  // namespace

// The line has no line break at its end: HelpText adds its own, and the usage errors in
// run_cli.cpp take it as it is. The switch has no default label, so a compiler that warns about
// unhandled enumerators points here when a Command is added.
std::string UsageLine(Command command) {
  switch (command) {
    case Command::kSim:
      return "usage: tavrin-ws sim [options] WORD1 WORD2";
    case Command::kPairs:
      return "usage: tavrin-ws pairs [options] [FILE|-]";
    case Command::kNeighbors:
      return "usage: tavrin-ws neighbors [options] WORD";
    case Command::kEval:
      return "usage: tavrin-ws eval [options] DATASET.tsv";
    case Command::kRel:
      return "usage: tavrin-ws rel [--kb FILE] [--pos P] WORD1 WORD2";
    case Command::kIndex:
      return "usage: tavrin-ws index [--kb FILE]";
    case Command::kInfo:
      return "usage: tavrin-ws info [--kb FILE]";
    case Command::kCompile:
      return "usage: tavrin-ws compile [--kb FILE] IMAGE";
    case Command::kSenses:
      return "usage: tavrin-ws senses [--kb FILE] [--pos P] WORD";
    case Command::kNone:
    case Command::kHelp:
      break;
  }
  // The general form for kNone and kHelp. A command line that fails to parse while its command is
  // still kNone is answered with this one.
  return "usage: tavrin-ws COMMAND [options] ARGS... (see tavrin-ws --help)";
}

// Returns the whole text, ending in a line break. kNone and kHelp leave the switch and get the
// list of commands; Options::help_topic starts as kNone, so help without a topic shows that list.
std::string HelpText(Command command) {
  // Being a std::string, this makes every + in the returns below a string concatenation; two
  // character arrays cannot be added. Adjacent literals are joined before any + applies.
  const std::string usage = UsageLine(command) + "\n\n";
  switch (command) {
    // The literal ends in a single line break, so kWordsHelp continues the same option list. The
    // "\n" pieces after it put a blank line before the tuning and common blocks, which have
    // headings.
    case Command::kSim:
      return usage +
             "The similarity of two words: the best score over every pair of\n"
             "their senses, and the senses that gave it, as\n"
             "  SCORE<TAB>WORD1@I<TAB>WORD2@J\n"
             "(@I: the I-th sense of the word in the knowledge base).\n\n"
             "  --all        one such line for every sense pair instead\n"
             "  --explain    after each score line, its terms: concepts,\n"
             "               common hypernym, bonus, class, frame and\n"
             "               definition terms, damping, total\n"
             "  --gloss      after each score line, the gloss of both senses:\n"
             "               gloss<TAB>WORD@I<TAB>GLOSS\n" +
             kWordsHelp + "\n" + TuningHelp() + "\n" + kCommonHelp;
    // There is no option text of its own here: the literal ends in a blank line and kJobsHelp
    // opens the option list.
    case Command::kPairs:
      return usage +
             "Scores tab-separated word pairs from FILE (or standard input\n"
             "for - or no FILE). Each line is echoed with a tab and its score\n"
             "appended, in input order; columns after the first two are kept.\n"
             "A pair with an unknown word gets an empty score field, and a\n"
             "count of such pairs goes to standard error. Blank lines are\n"
             "echoed as they are. A progress line is shown on standard error\n"
             "when it is a terminal.\n\n" +
             kJobsHelp + kWordsHelp + "\n" + TuningHelp() + "\n" + kCommonHelp;
    // The count is taken from kDefaultTopK, so the text reads "default 10" and follows the
    // constant. The rule for --min-score alone depends on whether -k was typed, which the number
    // cannot tell, as -k 10 equals the default; Options::top_k_given records it.
    case Command::kNeighbors:
      return usage +
             "The entries of the whole dictionary most similar to WORD (best\n"
             "over its senses), best first, as\n"
             "  SCORE<TAB>ENTRY@I<TAB>POS<TAB>WORD@J\n"
             "where WORD@J is the sense of WORD that gave the score. Equal\n"
             "scores are listed by WORD's sense, then the candidate's sense\n"
             "rank, then in dictionary order.\n\n"
             "  -k, --top N  how many entries (default " +
             std::to_string(kDefaultTopK) +
             "; every one with\n"
             "               --min-score alone)\n"
             "  --with-self  include WORD's own senses\n"
             "  --no-synonyms  leave out the synonyms of WORD's senses\n"
             "  --per-word   one line per word (its best sense)\n"
             "  --lang L     only candidates in language L: zh (words with a\n"
             "               Han character) or en (the others)\n"
             "  --per-group  one line per synonym group (its best member)\n"
             "  --candidates FILE  only the words of FILE, one a line (-:\n"
             "               standard input)\n"
             "  --min-score X  only neighbours scoring at least X\n"
             "  --gloss      a fifth column: the entry's gloss (its definition\n"
             "               in the file notation when it has none)\n" + kJobsHelp + kWordsHelp + "\n" +
             TuningHelp() + "\n" + kCommonHelp;
    // Pairs with an unknown word are treated in two ways: they are left out of the correlations
    // but still written by --out, with an empty score. The n/a corresponds to the nullopt of
    // Pearson and Spearman, for example when all ratings are equal.
    case Command::kEval:
      return usage +
             "Correlates the scores with human ratings. DATASET.tsv holds\n"
             "word1<TAB>word2<TAB>rating lines (further columns ignored, a\n"
             "header line allowed). Prints the number of pairs, the coverage\n"
             "(pairs whose words are both known; the others are left out)\n"
             "and the Spearman (tied values get average ranks) and Pearson\n"
             "correlations, or n/a when a correlation is undefined.\n\n"
             "  --out FILE   also write word1, word2, rating and score of\n"
             "               every pair to FILE (empty score: unknown word)\n" +
             kJobsHelp + kWordsHelp + "\n" + TuningHelp() + "\n" + kCommonHelp;
    // The --pos text is written out here, and again for senses, because kWordsHelp would also
    // bring in --senses, --sense-decay and --measure, which neither usage line lists.
    case Command::kRel:
      return usage +
             "Whether two words are synonyms, antonyms or converses, from the\n"
             "knowledge base's synset index (built or rebuilt when missing or\n"
             "stale). One line per relation:\n"
             "  RELATION<TAB>yes<TAB>WORD1@I<TAB>WORD2@J   or\n"
             "  RELATION<TAB>no\n\n"
             "  --pos P      only senses of part of speech P (n, v, a, r or the\n"
             "               file's own) for words that do not name one\n\n" +
             kCommonHelp;
    case Command::kIndex:
      return usage +
             "Writes the synset index of the knowledge base, FILE.kb.synset.idx\n"
             "with its record FILE.kb.synset.idx.sum, beside the file or, when\n"
             "its directory cannot be written, in $XDG_CACHE_HOME/tavrin (else\n"
             "~/.cache/tavrin), where `rel` looks for it. `rel` rebuilds a\n"
             "missing or stale one by itself.\n\n" +
             kCommonHelp;
    // Like index and compile, this command has only the common options, so kCommonHelp follows the
    // prose directly.
    case Command::kInfo:
      return usage +
             "What is loaded: the knowledge-base file, its counts of "
             "concepts,\n"
             "roles, entries, words, frames, synonym groups, antonym and\n"
             "converse pairs, and whether its synset index is present.\n\n" +
             kCommonHelp;
    // IMAGE is the output, while the input is still chosen by --kb or its fallbacks: compile --kb
    // a.kb b.tkb reads a.kb and writes b.tkb.
    case Command::kCompile:
      return usage +
             "Writes the knowledge base as a binary image to IMAGE (for\n"
             "example KB.tkb). Every command takes an image for --kb as it\n"
             "takes the text, and starts from it in milliseconds; processes\n"
             "using one image share its memory. An image from another\n"
             "version of the program, or a damaged one, is refused: compile\n"
             "it again.\n\n" +
             kCommonHelp;
    // The two spaces before each format line are only the layout of the help. In the output
    // described, a sense's line starts with the word and its detail lines with a tab, so an empty
    // first field tells them apart.
    case Command::kSenses:
      return usage +
             "The senses of WORD in the knowledge base's order, each as\n"
             "  WORD@I<TAB>SYNSET<TAB>POS<TAB>GLOSS\n"
             "(SYNSET: the sense's name, such as dog.n.01, which every command\n"
             "takes where it takes a word; - when the knowledge base names no\n"
             "senses; GLOSS: the definition in the file notation when it has\n"
             "no gloss), then one indented line each for its examples,\n"
             "synonyms, hypernyms and antonyms that it has:\n"
             "  <TAB>example<TAB>TEXT\n"
             "  <TAB>synonyms<TAB>WORD@I, ...\n"
             "  <TAB>hypernyms<TAB>SYNSET, ...\n"
             "  <TAB>antonyms<TAB>SYNSET, ...\n\n"
             "  --pos P      only senses of part of speech P\n\n" +
             kCommonHelp;
    case Command::kNone:
    case Command::kHelp:
      break;
  }
  // This list is typed by hand, so a command added to the enum does not appear in it by itself.
  // The exit statuses repeat those documented for RunCli in run_cli.h; change both together.
  return usage +
         "Word similarity on a Tavrin knowledge base.\n\n"
         "Commands:\n"
         "  sim WORD1 WORD2     similarity of two words\n"
         "  pairs [FILE|-]      score tab-separated word pairs\n"
         "  neighbors WORD      the entries most similar to a word\n"
         "  eval DATASET.tsv    correlation with human ratings\n"
         "  rel WORD1 WORD2     synonym, antonym and converse relations\n"
         "  index               write the synset index for the knowledge "
         "base\n"
         "  info                what the knowledge base holds\n"
         "  compile IMAGE       write the knowledge base as a binary image\n"
         "  senses WORD         a word's senses: names, glosses, synonyms\n"
         "  help [COMMAND]      this text, or a command's help\n\n" +
         kCommonHelp +
         "\nRun `tavrin-ws COMMAND --help` for a command's options.\n"
         "Exit status: 0 success, 1 failure, 2 usage error.\n";
}

}  // namespace tavrin::tools::ws
