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
// line and column. A file without entries is refused too; on any refusal
// the knowledge base loaded before stays.
Status LoadKnowledgeBase(const std::string& path);

// The senses (entries) of a word as a user types it, the way every front
// end reads words:
//   - surrounding spaces are dropped;
//   - a word the knowledge base holds as typed is that word, even when it
//     has '#' or '@' in it;
//   - else a sense's name from the knowledge base's sense lines
//     ("dog.n.01") is the entry its line names (one of its synonym group);
//   - else "WORD#P" keeps the senses of one part of speech: n, v, a, r (as
//     the file spells them: a is "adj", "a" or "s", r is "adv" or "r") or a
//     part of speech named as in the file;
//   - "WORD@N" is the N-th entry of the word in file order, as output names
//     senses; "WORD#P@N" the N-th sense of that part of speech;
//   - the word is looked up as tavrin::kb::LookUpWord does: exact, case
//     folded, with the file's word separator, then base forms.
// `pos` applies to a word without "#P" (a whole run's --pos, a dataset's
// part-of-speech column); empty for any.
struct TypedSenses {
  std::vector<TAVRIN_ULONG> senses;  // empty when not found
  // Why none was found: "unknown word 'zebra'", "'cat' has 2 senses,
  // expected 'cat@1' to 'cat@2'", ...; names no knowledge base.
  std::string error;
};
TypedSenses FindTypedSenses(std::string_view typed, std::string_view pos = {});

// The knowledge base's spelling of a part of speech typed as n, v, a, r (any
// case) or as the file names it; empty when the file has none such.
std::string FilePartOfSpeech(std::string_view typed);

// FindTypedSenses(word).senses: the senses of a word as a user types it, in
// file order; empty when unknown.
std::vector<TAVRIN_ULONG> SensesOf(std::string_view word);

// "word@n": the entry's word and its place among that word's senses, from 1.
std::string SenseName(TAVRIN_ULONG entry);

// Number of entries in the dictionary.
TAVRIN_ULONG EntryCount();

// Opens `path` for reading, with a message naming it when that fails.
Status OpenForReading(const std::string& path, std::ifstream* file);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_WORD_LOOKUP_H_
