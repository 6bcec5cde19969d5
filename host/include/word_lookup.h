// word_lookup.h - the knowledge base as front ends see it: loaded once, with
// words turned into their senses (entry numbers) and back.
#ifndef TAVRIN_HOST_WORD_LOOKUP_H_
#define TAVRIN_HOST_WORD_LOOKUP_H_

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "Tavrin_Def.h"
#include "tavrin_status.h"

namespace tavrin::host {

// Loads the knowledge-base file; the message of a malformed file names its
// line and column.
Status LoadKnowledgeBase(const std::string& path);

// The entries of a word in file order (its senses); empty when unknown.
std::vector<TAVRIN_ULONG> SensesOf(std::string_view word);

// "word@n": the entry's word and its place among that word's senses, from 1.
std::string SenseName(TAVRIN_ULONG entry);

// Number of entries in the dictionary.
TAVRIN_ULONG EntryCount();

// Opens `path` for reading, with a message naming it when that fails.
Status OpenForReading(const std::string& path, std::ifstream* file);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_WORD_LOOKUP_H_
