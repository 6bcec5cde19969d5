// tavrin_kb.h - the knowledge-base library: loading a knowledge-base file and
// the look-ups a host needs beside the eight facade operations of
// Tavrin_Api.h.
//
// One knowledge base is loaded per process. It is immutable once loaded, so
// any number of threads may read it at once; loading replaces it as a whole
// and must not overlap any other call of this library or of the facades.
// Records, views and references handed out (Get_DEF, Get_Tax_Fram, WordOf,
// SynonymGroups, ...) stay valid until the next successful load or Unload;
// entries (and frames) with equal definitions share one record.
// Before any load every look-up answers as for an empty knowledge base.
#ifndef TAVRIN_KB_INCLUDE_TAVRIN_KB_H_
#define TAVRIN_KB_INCLUDE_TAVRIN_KB_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Tavrin_Api.h"
#include "tavrin_status.h"

namespace tavrin::kb {

// Code that Get_Sememe_Code returns for an unknown name. It is never
// assigned, matches no node and has an empty hypernym path.
constexpr unsigned short kUnknownCode = 0xFFFE;

// Success, or a message such as "kb.txt:12:7: expected ':' after role
// 'agent', found 'cure'".
using Status = ::tavrin::Status;

// Loads a knowledge-base file (docs/kb-format.md). On success it replaces
// whatever was loaded; on any error nothing of the file is installed and the
// previous knowledge base (if any) stays.
TAVRIN_API_EXPORT Status LoadFile(const std::string& path);
// The same for text in memory; `source_name` stands for the file name in
// messages.
TAVRIN_API_EXPORT Status LoadText(std::string_view text,
                                  std::string_view source_name);
TAVRIN_API_EXPORT bool IsLoaded();
// Warnings of the load that installed the current knowledge base, such as a
// name that GBK cannot express (it then cannot be looked up by name); each
// names file, line and column. Empty before any load.
TAVRIN_API_EXPORT const std::vector<std::string>& LoadWarnings();
// Drops the loaded knowledge base (tests).
TAVRIN_API_EXPORT void Unload();

// The entry numbers of one word, in file order: a view into the loaded
// knowledge base, valid as long as the records are (see the top).
struct EntryList {
  const TAVRIN_ULONG* data = nullptr;
  std::size_t size = 0;
  const TAVRIN_ULONG* begin() const { return data; }
  const TAVRIN_ULONG* end() const { return data + size; }
  bool empty() const { return size == 0; }
  TAVRIN_ULONG operator[](std::size_t i) const { return data[i]; }
};

// Entry numbers of a word (UTF-8), in file order; empty when unknown.
// EntriesOf copies and allocates nothing (for look-ups on every pair);
// FindEntries returns a copy.
TAVRIN_API_EXPORT EntryList EntriesOf(std::string_view word);
TAVRIN_API_EXPORT std::vector<TAVRIN_ULONG> FindEntries(std::string_view word);
// Word and part of speech of an entry; empty for an entry out of range.
TAVRIN_API_EXPORT std::string_view WordOf(TAVRIN_ULONG entry);
TAVRIN_API_EXPORT std::string_view PosOf(TAVRIN_ULONG entry);
// The entry's definition in the file notation, for display.
TAVRIN_API_EXPORT std::string DefinitionText(TAVRIN_ULONG entry);
// Name (UTF-8) of a concept or role code; empty when unassigned.
TAVRIN_API_EXPORT std::string_view NameOf(unsigned short code);

// Synonym groups (entry numbers; a group's synset number is its index + 1)
// and the antonym and converse pairs, as declared.
TAVRIN_API_EXPORT const std::vector<std::vector<TAVRIN_ULONG>>& SynonymGroups();
using EntryPair = std::pair<TAVRIN_ULONG, TAVRIN_ULONG>;
TAVRIN_API_EXPORT const std::vector<EntryPair>& AntonymPairs();
TAVRIN_API_EXPORT const std::vector<EntryPair>& ConversePairs();

struct Counts {
  std::size_t concepts = 0;
  std::size_t roles = 0;
  std::size_t entries = 0;
  std::size_t words = 0;
  std::size_t frames = 0;
  std::size_t synonym_groups = 0;
  std::size_t antonym_pairs = 0;
  std::size_t converse_pairs = 0;
};
TAVRIN_API_EXPORT Counts GetCounts();

// Writes the synset index for the loaded knowledge base to `path` (the
// similarity library reads it as "Tavrin_Synset.idx" from the current
// directory): per entry a synset number (1 to the number of groups, 0 for
// none), then per entry an antonym pair number and a converse pair number
// (k and -k for the two members of pair k, 0 for none), little-endian 32-bit
// values. The file replaces `path` only once it is complete and on disk
// (tavrin_output_file.h): a failed write leaves any earlier file as it was,
// concurrent writers leave one complete index, and a target that is no
// regular file (a directory, a FIFO, a device) is refused. Pair members whose
// definitions have more than the root cannot answer the pair relation; each
// such member adds a line to `warnings` (which may be null). Fails when
// nothing is loaded or `path` is empty.
TAVRIN_API_EXPORT Status WriteSynsetIndex(const std::string& path,
                                          std::vector<std::string>* warnings);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_INCLUDE_TAVRIN_KB_H_
