#include "word_lookup.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Tavrin_WS_Api.h"
#include "tavrin_kb.h"

namespace tavrin::host {

Status LoadKnowledgeBase(const std::string& path) {
  // A missing file is worded as for every other input. Nothing is opened
  // here: the loader names the file in each message, and refuses a FIFO or
  // a device without waiting on it, where an open would block.
  std::error_code error;
  (void)std::filesystem::status(path, error);
  if (error) {
    return Status::Error("cannot open '" + path + "': " + error.message());
  }
  // A file of nothing (a copy cut to zero bytes, the wrong file) would load
  // as an empty knowledge base where every word is unknown; it is refused
  // before it replaces what is loaded.
  tavrin::kb::LoadOptions options;
  options.require_entries = true;
  const tavrin::kb::Status loaded = tavrin::kb::LoadFile(path, options);
  if (!loaded.ok) return Status::Error(loaded.message);
  return Status::Ok();
}

std::string SenseName(TAVRIN_ULONG entry) {
  const std::string word(tavrin::kb::WordOf(entry));
  const std::vector<TAVRIN_ULONG> senses = tavrin::kb::FindEntries(word);
  std::size_t place = 0;
  while (place < senses.size() && senses[place] != entry) ++place;
  return word + "@" + std::to_string(place + 1);
}

TAVRIN_ULONG EntryCount() { return DisApi.GetUnitNum(); }

Status OpenForReading(const std::string& path, std::ifstream* file) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    return Status::Error("cannot read '" + path + "': it is a directory");
  }
  errno = 0;
  file->open(path, std::ios::binary);
  if (!file->is_open()) {
    const int code = errno;
    return Status::Error("cannot open '" + path + "': " +
                         (code != 0 ? std::strerror(code) : "open failed"));
  }
  return Status::Ok();
}

}  // namespace tavrin::host
