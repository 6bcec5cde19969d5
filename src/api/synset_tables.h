// Storage of the three synset-index tables. One allocation holds the table
// length followed by the three tables, so the length travels with the tables
// (copies share it) while the object keeps only its three table pointers.
#ifndef TAVRIN_SRC_API_SYNSET_TABLES_H_
#define TAVRIN_SRC_API_SYNSET_TABLES_H_

#include <cstdint>

#include "Tavrin_Def.h"

namespace tavrin_ws {

// A block for `length` entries: one length slot, then 3 * length values.
// Null when it cannot be allocated.
int* AllocateSynsetTables(TAVRIN_ULONG length);
void ReleaseSynsetTables(int* block);

// The three tables inside a block.
inline int* SynsetTableOf(int* block) { return block + 1; }

// The length of the tables whose first table is `synset_table`; 0 when there
// are no tables.
TAVRIN_ULONG SynsetTableLength(const int* synset_table);

}  // namespace tavrin_ws

#endif  // TAVRIN_SRC_API_SYNSET_TABLES_H_
