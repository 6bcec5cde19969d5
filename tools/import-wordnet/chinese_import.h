// chinese_import.h - the importer's Chinese step: reads the Chinese
// wordnets of --chinese DIR before the English mapping (so a damaged file
// fails before the long part), adds their words after it, and says what was
// added in the knowledge base's header, the summary and the optional
// report of links left out.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_CHINESE_IMPORT_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_CHINESE_IMPORT_H_

#include <ostream>
#include <string>
#include <vector>

#include "chinese_links.h"
#include "kb_model.h"
#include "same_file.h"
#include "status.h"
#include "wordnet_database.h"

namespace tavrin::tools::wordnet {

struct ChineseOptions {
  std::string dir;          // empty: English alone
  std::string report_file;  // empty: no report
  std::string synsets_file;  // empty: no list of the entries' synsets
  std::string cedict_file;   // empty: the wordnets alone
};

struct ChineseImport {
  std::vector<ChineseSource> sources;
  bool with_cedict = false;
  CedictFile cedict;
  ChineseReport report;
};

// The files --chinese and --cedict read, so that no output replaces one,
// and every file the import writes (`-o` first).
void AddChineseInputs(const ChineseOptions& options,
                      std::vector<NamedFile>* inputs);
std::vector<NamedFile> ChineseOutputs(const std::string& output,
                                      const ChineseOptions& options);

Status ReadChinese(const ChineseOptions& options, ChineseImport* chinese);
Status AddChinese(const Database& db, ChineseImport* chinese, KbModel* model);
// What the Chinese words are and where from, and every source's licence.
void AddChineseHeader(const ChineseImport& chinese, KbModel* model);
void WriteChineseSummary(const ChineseImport& chinese, std::ostream& summary);
// The links left out, "LEMMA<TAB>FILE:LINE<TAB>REASON" a line, to `path`
// ('-': standard output), replacing it only once complete.
Status WriteChineseReport(const ChineseImport& chinese,
                          const std::string& path, std::ostream& out);
// The synset of every Chinese entry, "WORD<TAB>POS<TAB>OFFSET" a line (POS
// one of n v a r, OFFSET the 8 digits of the database read), in entry
// order: the alignment, for tools that read the database themselves.
Status WriteChineseSynsets(const ChineseImport& chinese, const KbModel& model,
                           const std::string& path, std::ostream& out);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_CHINESE_IMPORT_H_
