/*
 * Runs the Chinese step of the import around the code that reads the wordnets and places their
 * words. ReadChinese fills a ChineseImport, AddChinese puts its words into the model and stores a
 * ChineseReport in it, and the header, summary and list writers draw on that report, so they have
 * to come after AddChinese. AddChineseInputs and ChineseOutputs only list file names and need none
 * of this. Both lists of links and synsets are built in memory and written through
 * WriteToolOutput.
 */
#include "chinese_import.h"

#include <map>

#include "tool_output.h"
#include "traditional_forms.h"

namespace tavrin::tools::wordnet {
namespace {

// The names stand in the order of the values of Pos, so p is a Pos cast to a number and must be
// below 4.
const char* PosName(std::size_t p) {
  static const char* kNames[] = {"noun", "verb", "adjective", "adverb"};
  return kNames[p];
}

// Pads to the eight digits WordNet writes for an offset: 613248 becomes "00613248". A longer
// number is left whole.
std::string Offset8(std::uint32_t offset) {
  std::string digits = std::to_string(offset);
  if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
  return digits;
}

// "verb offsets from 00613248 +18, from 02422709 +0": how the links'
// offsets were moved onto the database's.
std::string ShiftsText(const OffsetMap& offsets) {
  std::string text;
  for (std::size_t p = 0; p < kPosCount; ++p) {
    const auto& shifts = offsets.Shifts(static_cast<Pos>(p));
    if (shifts.empty()) continue;
    if (!text.empty()) text += "; ";
    text += std::string(PosName(p)) + " offsets";
    for (std::size_t i = 0; i < shifts.size(); ++i) {
      // A negative shift brings its own minus sign from to_string, so only zero and positive
      // shifts are given a "+".
      text += std::string(i ? "," : "") + " from " + Offset8(shifts[i].from) +
              " " + (shifts[i].shift < 0 ? "" : "+") +
              std::to_string(shifts[i].shift);
    }
  }
  return text.empty() ? "none" : text;
}

// Counts the links left out by kind of reason, with the details that differ from link to link cut
// away. A reason without " (" stays whole, because find then gives npos and substr keeps
// everything. The map is ordered, so the summary lists reasons alphabetically.
std::map<std::string, std::size_t> ReasonCounts(const ChineseReport& report) {
  std::map<std::string, std::size_t> counts;
  for (const LeftOutWord& word : report.left_out) {
    // "not writable in GBK (U+2A6A5)" counts as "not writable in GBK".
    counts[word.reason.substr(0, word.reason.find(" ("))]++;
  }
  // "no synset at 01234567-n" counts as "no synset".
  std::map<std::string, std::size_t> merged;
  for (const auto& [reason, n] : counts) {
    // rfind with position 0 tests only the start of the reason. Several reasons can fall together
    // under "no synset", hence the sum into a second map.
    merged[reason.rfind("no synset at ", 0) == 0 ? "no synset" : reason] += n;
  }
  return merged;
}

}  // namespace

// Without a directory nothing is listed, the dictionary included. With one, both files of every
// known source are listed whether or not they exist, while ReadChineseSources skips a source whose
// tab file is absent.
void AddChineseInputs(const ChineseOptions& options,
                      std::vector<NamedFile>* inputs) {
  if (options.dir.empty()) return;
  std::string base = options.dir;
  if (base.back() != '/') base += '/';
  for (const ChineseSourceName& name : kChineseSourceNames) {
    inputs->push_back({"the Chinese wordnet file", base + name.tab});
    inputs->push_back({"the licence file", base + name.licence});
  }
  if (!options.cedict_file.empty()) {
    inputs->push_back({"the dictionary", options.cedict_file});
  }
}

std::vector<NamedFile> ChineseOutputs(const std::string& output,
                                      const ChineseOptions& options) {
  std::vector<NamedFile> outputs = {{"-o", output}};
  if (!options.report_file.empty()) {
    outputs.push_back({"--chinese-report", options.report_file});
  }
  if (!options.synsets_file.empty()) {
    outputs.push_back({"--chinese-synsets", options.synsets_file});
  }
  return outputs;
}

// The wordnets are read first, and with_cedict is set before the dictionary is read. After an
// error the import may therefore be partly filled, and its contents should not be used.
Status ReadChinese(const ChineseOptions& options, ChineseImport* chinese) {
  TAVRIN_RETURN_IF_ERROR(ReadChineseSources(options.dir, &chinese->sources));
  if (options.cedict_file.empty()) return Status::Ok();
  chinese->with_cedict = true;
  return ReadCedict(options.cedict_file, &chinese->cedict);
}

Status AddChinese(const Database& db, ChineseImport* chinese, KbModel* model) {
  // A null dictionary tells AddChineseEntries to skip the dictionary pass. The report is replaced
  // only on success.
  return AddChineseEntries(db, chinese->sources,
                           chinese->with_cedict ? &chinese->cedict : nullptr,
                           model, &chinese->report);
}

// Appends to the model's header lines, so what is there already stays in front. The counts come
// from the report and would all be zero before AddChinese has run.
void AddChineseHeader(const ChineseImport& chinese, KbModel* model) {
  const ChineseReport& r = chinese.report;
  auto& h = model->header_lines;
  h.push_back("");
  h.push_back("Chinese words: " + std::to_string(r.entries) + " entries of " +
              std::to_string(r.words) + " words from " +
              std::to_string(r.links) +
              " links of the Chinese wordnets below to WordNet 3.0 synsets");
  h.push_back("(docs/chinese.md); " + std::to_string(r.left_out.size()) +
              " links left out. Synset offsets moved: " +
              ShiftsText(r.offsets) + ".");
  // An empty source name means that no conversion is available, and the header then says so
  // instead of naming one.
  const std::string traditional = TraditionalFormsSource();
  h.push_back(traditional.empty()
                  ? "Traditional spellings: none (built without a conversion)."
                  : "Traditional spellings as word forms, from " +
                        traditional + ".");
  for (const ChineseSource& source : chinese.sources) {
    h.push_back("");
    std::string name = source.tab.file;
    // Only the last part of the path goes into the header, so the knowledge base does not depend
    // on the directory the file was read from.
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    h.push_back(name + ": " + source.tab.project + ", " + source.tab.url +
                ", " + std::to_string(source.tab.links.size()) +
                " links; its licence, which asks to go with every copy:");
    h.push_back("");
    // The licence is copied line by line in full, because the line above it announces that it goes
    // with every copy.
    for (const std::string& line : source.licence) h.push_back(line);
  }
  if (chinese.with_cedict) {
    h.push_back("");
    h.push_back(std::to_string(r.cedict_words) + " words (" +
                std::to_string(r.cedict_entries) +
                " entries) come from the Chinese-English dictionary below,");
    h.push_back("placed on the WordNet synsets their English glosses name. "
                "This knowledge");
    h.push_back("base is therefore adapted material of it, under its licence "
                "(Creative");
    h.push_back("Commons Attribution-ShareAlike 4.0). Its header:");
    h.push_back("");
    for (const std::string& line : chinese.cedict.header) h.push_back(line);
  }
}

void WriteChineseSummary(const ChineseImport& chinese, std::ostream& summary) {
  const ChineseReport& r = chinese.report;
  summary << "  Chinese: " << r.entries << " entries of " << r.words
          << " words (" << r.adjective_stems << " stems of adjectives in "
          << "\xE7\x9A\x84) from " << r.links << " links; "
          << r.groups_joined << " synonym groups joined, " << r.groups_made
          << " made; " << r.traditional_forms << " traditional forms\n";
  summary << "  offsets moved: " << ShiftsText(r.offsets) << "\n";
  summary << "  " << r.left_out.size() << " links left out";
  const auto counts = ReasonCounts(r);
  // The first reason follows a colon and the later ones a comma. With no reasons neither is
  // printed, and the line goes on at the semicolon.
  const char* sep = ": ";
  for (const auto& [reason, n] : counts) {
    summary << sep << n << " " << reason;
    sep = ", ";
  }
  summary << "; " << r.repeated_links << " links repeated\n";
  if (chinese.with_cedict) {
    summary << "  dictionary: " << r.cedict_words << " words, "
            << r.cedict_entries << " entries added from " << r.cedict_read
            << " entries; " << r.cedict_known << " words already there, "
            << r.cedict_unaligned << " with no gloss a WordNet lemma, "
            << r.cedict_not_gbk << " not writable in GBK\n";
  }
}

// Writes one line for each link left out, in the order they were met. With none left out, the
// output is still written, as an empty text.
Status WriteChineseReport(const ChineseImport& chinese,
                          const std::string& path, std::ostream& out) {
  std::string text;
  for (const LeftOutWord& word : chinese.report.left_out) {
    text += word.lemma + "\t" + word.place + "\t" + word.reason + "\n";
  }
  return WriteToolOutput(path, text, out);
}

Status WriteChineseSynsets(const ChineseImport& chinese, const KbModel& model,
                           const std::string& path, std::ostream& out) {
  static const char kLetters[] = {'n', 'v', 'a', 'r'};
  const auto& synsets = chinese.report.entry_synsets;
  // AddChineseEntries appends one entry to the model for each element of entry_synsets, in the
  // same order, so the Chinese entries are the last ones: with 100 entries and 3 synsets they
  // start at 97. Adding or reordering entries between that call and this one would pair words with
  // the wrong synsets.
  const std::size_t first = model.entries.size() - synsets.size();
  std::string text;
  for (std::size_t i = 0; i < synsets.size(); ++i) {
    text += model.entries[first + i].word + "\t" +
            kLetters[static_cast<std::size_t>(synsets[i].first)] + "\t" +
            Offset8(synsets[i].second) + "\n";
  }
  return WriteToolOutput(path, text, out);
}

}  // namespace tavrin::tools::wordnet
