// chinese_links.h - Chinese words on an English knowledge base: each link of
// a Chinese wordnet (a lemma and a WordNet 3.0 synset) becomes an entry
// with the definition of that synset's English entries, and joins the
// synset's synonym group, so that a Chinese word and its English synonyms
// score 1 and two Chinese words score as their synsets do.
// docs/chinese.md describes the sources and what is left out.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_CHINESE_LINKS_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_CHINESE_LINKS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cedict_reader.h"
#include "kb_model.h"
#include "omw_tab_reader.h"
#include "status.h"
#include "wn30_offset_map.h"
#include "wordnet_database.h"

namespace tavrin::tools::wordnet {

// One tab file of links and the licence that must go with what is made of
// it.
struct ChineseSource {
  OmwTabFile tab;
  std::string licence_file;
  std::vector<std::string> licence;  // its lines
};

// The tab files looked for in a folder, in the order their links are
// taken (the curated wordnet first), each with its licence file beside it.
struct ChineseSourceName {
  const char* tab;
  const char* licence;
};
inline constexpr ChineseSourceName kChineseSourceNames[] = {
    {"cow-wn-data-cmn.tab", "cow-LICENSE"},
    {"wikt-wn-wikt-cmn.tab", "wikt-LICENSE"},
    {"cldr-wn-cldr-cmn.tab", "cldr-LICENSE"},
};

// Reads those of the files above that `dir` holds. Fails when it holds none,
// when a tab file is there without its licence, or on a malformed line
// (FILE:LINE: what was expected).
Status ReadChineseSources(const std::string& dir,
                          std::vector<ChineseSource>* sources);

// A link that gives no entry, and why.
struct LeftOutWord {
  std::string lemma;   // as the file writes it
  std::string place;   // FILE:LINE
  std::string reason;  // "not writable in GBK (U+2A6A5)", ...
};

struct ChineseReport {
  std::size_t links = 0;            // lemma links read
  std::size_t entries = 0;          // Chinese entries added
  std::size_t words = 0;            // distinct words among them
  std::size_t adjective_stems = 0;  // entries of X beside an adjective X的
  std::size_t repeated_links = 0;   // a word and synset already linked
  std::size_t groups_joined = 0;    // synonym groups of English entries joined
  std::size_t groups_made = 0;      // groups made for a synset of one entry
  std::size_t traditional_forms = 0;
  // Traditional spellings that are words of the knowledge base themselves,
  // so they find those words and are not written as forms.
  std::size_t traditional_words = 0;
  OffsetMap offsets;
  std::vector<LeftOutWord> left_out;  // in source and line order
  // The synset of each Chinese entry, in entry order: its part of speech
  // and its offset in the database read.
  std::vector<std::pair<Pos, std::uint32_t>> entry_synsets;
  // The dictionary's backfill, when one was given: its entries read, the
  // words it added and their entries, and why the others added nothing.
  std::size_t cedict_read = 0;
  std::size_t cedict_words = 0;
  std::size_t cedict_entries = 0;
  std::size_t cedict_known = 0;      // a word the wordnets or English have
  std::size_t cedict_unaligned = 0;  // no gloss is a WordNet lemma
  std::size_t cedict_not_gbk = 0;
};

// Adds the Chinese entries, their synonym groups and their traditional
// spellings (as word forms) to `model`, which MapDatabase and AddWordForms
// made from `db`: the definition of synset i (counting the synsets of each
// part of speech in the database's order) is model->definitions[i].
// Adds nothing and fails when the model does not have that shape.
// `cedict`, when not null, adds the words the wordnets lack: each with the
// synsets its first glosses name (cedict_alignment.h).
Status AddChineseEntries(const Database& db,
                         const std::vector<ChineseSource>& sources,
                         const CedictFile* cedict, KbModel* model,
                         ChineseReport* report);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_CHINESE_LINKS_H_
