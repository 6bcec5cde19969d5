// The synset index: three tables of one little-endian 32-bit value per
// entry, synset numbers, then antonym pair numbers, then converse pair
// numbers. Written through tavrin_output_file.h: a failed write never leaves
// a truncated index behind, and concurrent writers never remove each other's.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "knowledge_base.h"
#include "tavrin_kb.h"
#include "tavrin_output_file.h"

namespace tavrin::kb {
namespace {

// Stores `value` in slot `index`, counted in 32-bit values and not in bytes; the caller keeps the
// slot inside the buffer. Shifting byte by byte gives the same file on hosts of either byte order.
// The cast makes negative numbers two's complement, so -2 is written as FE FF FF FF.
void Put(std::vector<unsigned char>* out, std::size_t index,
         std::int32_t value) {
  const std::uint32_t v = static_cast<std::uint32_t>(value);
  unsigned char* p = out->data() + 4 * index;
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
  p[2] = (v >> 16) & 0xFF;
  p[3] = (v >> 24) & 0xFF;
}

// Numbers the pairs from 1 and gives the first member k and the second -k, so the sign tells the
// sides apart and 0 stays free for entries in no pair. `lines` runs parallel to `pairs`.
void FillPairs(const KnowledgeBase& kb, const std::vector<EntryPair>& pairs,
               const std::vector<std::uint32_t>& lines, const char* what,
               std::size_t table, std::vector<unsigned char>* out,
               std::vector<std::string>* warnings) {
  const std::size_t n = kb.entries.size();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const std::int32_t k = static_cast<std::int32_t>(i + 1);
    // Table t starts at slot t * n: with 10 entries, entry 3 of table 1 goes to slot 13, byte 52.
    Put(out, table * n + pairs[i].first, k);
    Put(out, table * n + pairs[i].second, -k);
    if (warnings == nullptr) continue;
    for (TAVRIN_ULONG e : {pairs[i].first, pairs[i].second}) {
      // A larger definition only earns a warning; the entry keeps the number written above.
      const int nodes = kb.DefinitionOf(e).NodeNum;
      if (nodes == 1) continue;
      warnings->push_back(
          kb.source_name + ":" + std::to_string(lines[i]) + ": warning: " +
          what + " member '" + std::string(kb.WordOfEntry(e)) +
          "' has a definition of " + std::to_string(nodes) +
          " nodes; the relation is answered only for definitions of the "
          "root alone");
    }
  }
}

}  // namespace

Status WriteSynsetIndex(const std::string& path,
                        std::vector<std::string>* warnings) {
  if (path.empty()) {
    return Status::Error("empty path for the synset index, expected a file "
                         "name");
  }
  const KnowledgeBase* kb = Current();
  if (kb == nullptr) {
    return Status::Error(path + ": no knowledge base loaded");
  }
  const std::size_t n = kb->entries.size();
  // Three tables of four bytes per entry. The zero fill matters: entries in no group or pair are
  // not written again, and group numbers start at 1 to stay distinct from it.
  std::vector<unsigned char> bytes(12 * n, 0);
  const SynonymGroupList groups = kb->SynonymGroups();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (TAVRIN_ULONG e : groups[g]) {
      Put(&bytes, e, static_cast<std::int32_t>(g + 1));
    }
  }
  FillPairs(*kb, kb->antonyms, kb->antonym_lines, "antonym pair", 1, &bytes,
            warnings);
  FillPairs(*kb, kb->converses, kb->converse_lines, "converse pair", 2, &bytes,
            warnings);

  return WriteOutputFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                             bytes.size()));
}

}  // namespace tavrin::kb
