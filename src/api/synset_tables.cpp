/*
 * Keeps the length in the slot just before the first table, where SynsetTableLength reads it back
 * from that table's pointer alone.
 */
#include "synset_tables.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace tavrin_ws {

int* AllocateSynsetTables(TAVRIN_ULONG length) {
  const std::size_t values = 1 + 3 * static_cast<std::size_t>(length);
  int* block = new (std::nothrow) int[values];
  if (block != nullptr) {
    const std::uint32_t stored = length;
    std::memcpy(block, &stored, sizeof stored);
  }
  return block;
}

// Takes the block pointer, not the table pointer one past it.
void ReleaseSynsetTables(int* block) { delete[] block; }

TAVRIN_ULONG SynsetTableLength(const int* synset_table) {
  if (synset_table == nullptr) return 0;
  std::uint32_t stored;
  std::memcpy(&stored, synset_table - 1, sizeof stored);
  return stored;
}

}  // namespace tavrin_ws
