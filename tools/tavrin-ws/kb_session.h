// kb_session.h - the knowledge base as the commands see it: loaded once, with
// words turned into their senses (entry numbers) and back.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_KB_SESSION_H_
#define TAVRIN_TOOLS_TAVRIN_WS_KB_SESSION_H_

#include <string>
#include <string_view>
#include <vector>

#include "Tavrin_Def.h"
#include "status.h"

namespace tavrin::cli {

// Loads the knowledge-base file; the message of a malformed file names its
// line and column.
Status LoadKnowledgeBase(const std::string& path);

// The entries of a word in file order (its senses); empty when unknown.
std::vector<TAVRIN_ULONG> SensesOf(std::string_view word);

// "word@n": the entry's word and its place among that word's senses, from 1.
std::string SenseName(TAVRIN_ULONG entry);

// Number of entries in the dictionary.
TAVRIN_ULONG EntryCount();

}  // namespace tavrin::cli

#endif  // TAVRIN_TOOLS_TAVRIN_WS_KB_SESSION_H_
