// The WordNet importer on arbitrary database files: the reader, the mapping
// and the writer, and the knowledge-base loader on what the writer wrote.
//
// Beyond "no crash", it checks: whatever the importer writes, the loader
// loads, with the counts of the model it was written from; the same files
// give the same bytes again; a refusal of the reader names a file.
//
// Input: one byte of mapping options (bit by bit: no frames, class roles,
// two bits of leaf concepts, no gloss words, no verb classes or extra
// hypernyms, no antonym poles or glosses on concepts, a budget of 40 codes),
// then the eight files data.noun,
// index.noun, data.verb, index.verb, data.adj, index.adj, data.adv and
// index.adv, separated by lines "%%" (files left out are empty), then
// optionally a ninth: a tab file of Chinese links, whose words are added
// to the model as the importer's --chinese adds them. A refusal of the tab
// reader names the file and line; every link it accepts is an entry, a
// repeat, or left out with its place.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sstream>
#include <string_view>
#include <vector>

#include "chinese_links.h"
#include "kb_model.h"
#include "kb_writer.h"
#include "omw_tab_reader.h"
#include "record_check.h"
#include "tavrin_kb.h"
#include "wordnet_database.h"
#include "wordnet_mapping.h"

namespace {

namespace wn = tavrin::tools::wordnet;

constexpr const char* kFiles[] = {"data.noun", "index.noun", "data.verb",
                                  "index.verb", "data.adj", "index.adj",
                                  "data.adv", "index.adv"};
constexpr std::string_view kSeparator = "\n%%\n";

char g_scratch[64];

void RemoveScratchDirectory() {
  const std::string dir = g_scratch;
  for (const char* name : kFiles) std::remove((dir + "/" + name).c_str());
  std::remove((dir + "/out.kb").c_str());
  rmdir(g_scratch);
}

// The database files go to a directory of their own (in memory where it
// can), removed at exit.
std::string ScratchDirectory() {
  if (g_scratch[0] == '\0') {
    std::snprintf(g_scratch, sizeof g_scratch,
                  "%s/tavrin-wordnet-import-fuzz-XXXXXX",
                  access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    Require(mkdtemp(g_scratch) != nullptr, "scratch directory");
    std::atexit(RemoveScratchDirectory);
  }
  return g_scratch;
}

void WriteFile(const std::string& path, std::string_view text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Require(file != nullptr, "scratch file created");
  Require(std::fwrite(text.data(), 1, text.size(), file) == text.size(),
          "scratch file written");
  Require(std::fclose(file) == 0, "scratch file closed");
}

// Reads and maps the database in `dir`; false when the importer refuses it.
bool Import(const std::string& dir, const wn::MappingOptions& options,
            wn::KbModel* model, wn::Database* db_out = nullptr) {
  wn::Database local;
  wn::Database& db = db_out ? *db_out : local;
  wn::MappingReport report;
  const tavrin::Status read = wn::ReadDatabase(dir, &db);
  if (!read.ok) {
    Require(read.message.rfind(dir + "/", 0) == 0, "a refusal names a file");
    return false;
  }
  // The mapping judges the database as a whole (a code budget too small, a
  // hypernym cycle): no one file to name.
  const tavrin::Status mapped = wn::MapDatabase(db, options, model, &report);
  if (!mapped.ok) {
    Require(!mapped.message.empty(), "a refusal says why");
    return false;
  }
  model->header_lines = db.licence;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 1 || size > 1 << 15) return 0;
  const std::string dir = ScratchDirectory();
  const std::uint8_t bits = data[0];
  wn::MappingOptions options;
  options.frames = (bits & 1) == 0;
  options.class_roles = (bits & 2) != 0;
  options.leaf_concepts = static_cast<wn::LeafConcepts>((bits >> 2) & 3);
  if (bits & 16) options.gloss_words = 0;
  options.verb_classes = options.extra_hypernyms = (bits & 32) == 0;
  options.antonym_poles = options.gloss_on_concepts = (bits & 64) == 0;
  // A budget too small for some databases: the mapping's own refusals.
  if (bits & 128) options.max_codes = 40;

  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (const char* name : kFiles) {
    const std::size_t end = rest.find(kSeparator);
    WriteFile(dir + "/" + name, rest.substr(0, end));
    rest = end == std::string_view::npos
               ? std::string_view()
               : rest.substr(end + kSeparator.size());
  }
  const std::string_view links = rest;

  wn::KbModel model;
  wn::Database db;
  if (!Import(dir, options, &model, &db)) return 0;
  std::vector<wn::ChineseSource> chinese;
  if (!links.empty()) {
    const std::string tab_name = dir + "/links.tab";
    wn::ChineseSource source;
    const tavrin::Status read = wn::ParseOmwTab(links, tab_name, &source.tab);
    if (!read.ok) {
      Require(read.message.rfind(tab_name + ":", 0) == 0,
              "a refusal names the tab file and line");
      return 0;
    }
    source.licence = {"a licence"};
    chinese.push_back(std::move(source));
    const std::size_t english = model.entries.size();
    wn::ChineseReport report;
    const tavrin::Status added =
        wn::AddChineseEntries(db, chinese, nullptr, &model, &report);
    Require(added.ok, "links the reader accepts are added");
    Require(model.entries.size() == english + report.entries,
            "the report counts the entries added");
    Require(report.links == chinese[0].tab.links.size(),
            "every link is counted");
    for (const wn::LeftOutWord& word : report.left_out) {
      Require(word.place.rfind(tab_name + ":", 0) == 0 &&
                  !word.reason.empty(),
              "a word left out has its place and reason");
    }
  }
  const std::string out = dir + "/out.kb";
  std::ostringstream unused;
  const tavrin::Status written = wn::WriteKbFile(model, out, unused);
  if (!written.ok) {
    Require(written.message.rfind(out + ": ", 0) == 0, "a refusal names out");
    return 0;
  }
  const tavrin::kb::Status loaded = tavrin::kb::LoadFile(out);
  if (!loaded.ok) {
    std::fprintf(stderr, "%s\n", loaded.message.c_str());
    Require(false, "what the importer writes, the loader loads");
  }
  const tavrin::kb::Counts counts = tavrin::kb::GetCounts();
  Require(counts.roles == model.roles.size() &&
              counts.concepts == model.concepts.size() &&
              counts.entries == model.entries.size() &&
              counts.frames == model.frames.size() &&
              counts.synonym_groups == model.synonym_groups.size() &&
              counts.antonym_pairs == model.antonym_pairs.size(),
          "the loaded counts are the model's");

  wn::KbModel again;
  wn::Database db_again;
  Require(Import(dir, options, &again, &db_again),
          "the same files import again");
  if (!chinese.empty()) {
    wn::ChineseReport report;
    Require(wn::AddChineseEntries(db_again, chinese, nullptr, &again, &report).ok,
            "the same links are added again");
  }
  Require(wn::KbText(again) == wn::KbText(model), "same files, same bytes");
  std::remove(out.c_str());
  return 0;
}
