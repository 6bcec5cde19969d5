#include "kb_session.h"

#include <fstream>

#include "Tavrin_WS_Api.h"
#include "pair_reader.h"
#include "tavrin_kb.h"

namespace tavrin::cli {

Status LoadKnowledgeBase(const std::string& path) {
  // The loader's own message for an unreadable file may not say which file
  // was meant; this one does.
  std::ifstream probe;
  Status opened = OpenForReading(path, &probe);
  if (!opened.ok) return opened;
  probe.close();
  const tavrin::kb::Status loaded = tavrin::kb::LoadFile(path);
  if (!loaded.ok) return Status::Error(loaded.message);
  return Status::Ok();
}

std::vector<TAVRIN_ULONG> SensesOf(std::string_view word) {
  return tavrin::kb::FindEntries(word);
}

std::string SenseName(TAVRIN_ULONG entry) {
  const std::string word(tavrin::kb::WordOf(entry));
  const std::vector<TAVRIN_ULONG> senses = tavrin::kb::FindEntries(word);
  std::size_t place = 0;
  while (place < senses.size() && senses[place] != entry) ++place;
  return word + "@" + std::to_string(place + 1);
}

TAVRIN_ULONG EntryCount() { return DisApi.GetUnitNum(); }

}  // namespace tavrin::cli
