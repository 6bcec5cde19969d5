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
#include <iterator>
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

// Loads a knowledge-base file (docs/kb-format.md): text, or an image that
// WriteImage wrote (told apart by its first bytes). On success it replaces
// whatever was loaded; on any error nothing of the file is installed and the
// previous knowledge base (if any) stays. An image is read into the
// process's own memory and its records used there, so the file may be
// rewritten, cut or replaced while it is loaded without changing what was
// loaded; a load that meets the file half rewritten refuses it as damaged
// or cut short (WriteImage and `tavrin-ws compile` replace a file rather
// than rewrite it, so a load never sees that from them).
TAVRIN_API_EXPORT Status LoadFile(const std::string& path);
struct LoadOptions {
  // Refuse a file that holds no entries (a copy cut to nothing, a file of
  // comments, the wrong file), which would load as a knowledge base where
  // every word is unknown; the earlier knowledge base then stays.
  bool require_entries = false;
};
TAVRIN_API_EXPORT Status LoadFile(const std::string& path,
                                  const LoadOptions& options);
// The same for text in memory; `source_name` stands for the file name in
// messages.
TAVRIN_API_EXPORT Status LoadText(std::string_view text,
                                  std::string_view source_name);
TAVRIN_API_EXPORT bool IsLoaded();
// A number that differs for every knowledge base loaded in this process, 0
// when none is: what a host derives from the loaded records (a precomputed
// scorer, say) keys on it, since a later load may reuse their addresses.
TAVRIN_API_EXPORT std::uint32_t LoadedGeneration();
// Where a code stands in the loaded taxonomy: what Def_Match's first test,
// whether one node's concept is the other's or lies below it, reads of the
// two codes. A host that tests the roots of many pairs (a precomputed
// scorer) keeps each root's place and calls Def_Match only for the pairs
// that pass, which answer as Def_Match would since it asks the same of
// them. A code that is no concept (a role, a code past the taxonomy,
// kUnknownCode) or a place asked before any load gets an empty range.
struct TaxonomyPlace {
  unsigned short code = kUnknownCode;
  // Pre-order numbers of a walk over the taxonomy: a concept lies below
  // this one exactly when its `enter` is above this one's and below `exit`.
  std::uint16_t enter = 0xFFFF;
  std::uint16_t exit = 0;
};
TAVRIN_API_EXPORT TaxonomyPlace TaxonomyPlaceOf(unsigned short code);
// Whether `specific` is `general` or lies below it. The unknown code is
// neither above nor below anything, itself included.
inline bool PlaceSubsumes(const TaxonomyPlace& general,
                          const TaxonomyPlace& specific) {
  if (general.code == kUnknownCode || specific.code == kUnknownCode) {
    return false;
  }
  if (general.code == specific.code) return true;
  return general.enter < specific.enter && specific.enter < general.exit;
}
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
  TAVRIN_ULONG front() const { return data[0]; }
};

// The synonym groups of a knowledge base, in file order, each its entry
// numbers in file order: one array of every member, cut into groups, so
// that a loaded knowledge base holds no allocation per group. A view, valid
// while the knowledge base it came from stays loaded.
class SynonymGroupList {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = EntryList;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = EntryList;
    Iterator(const SynonymGroupList* list, std::size_t group)
        : list_(list), group_(group) {}
    EntryList operator*() const { return (*list_)[group_]; }
    Iterator& operator++() {
      ++group_;
      return *this;
    }
    bool operator==(const Iterator& other) const {
      return group_ == other.group_;
    }
    bool operator!=(const Iterator& other) const { return !(*this == other); }

   private:
    const SynonymGroupList* list_;
    std::size_t group_;
  };

  SynonymGroupList() = default;
  // Group g is members[starts[g]] to members[starts[g + 1] - 1]; `starts`
  // holds groups + 1 offsets.
  SynonymGroupList(const std::uint32_t* starts, std::size_t groups,
                   const TAVRIN_ULONG* members)
      : starts_(starts), groups_(groups), members_(members) {}

  std::size_t size() const { return groups_; }
  bool empty() const { return groups_ == 0; }
  EntryList operator[](std::size_t g) const {
    return {members_ + starts_[g], starts_[g + 1] - starts_[g]};
  }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, groups_); }

 private:
  const std::uint32_t* starts_ = nullptr;
  std::size_t groups_ = 0;
  const TAVRIN_ULONG* members_ = nullptr;
};

// Entry numbers of a word (UTF-8), in file order; empty when unknown.
// EntriesOf copies and allocates nothing (for look-ups on every pair);
// FindEntries returns a copy.
TAVRIN_API_EXPORT EntryList EntriesOf(std::string_view word);
TAVRIN_API_EXPORT std::vector<TAVRIN_ULONG> FindEntries(std::string_view word);
// How LookUpWord found a typed word: the first of these steps that finds
// any entry.
enum class WordMatch {
  kNone,        // not found
  kExact,       // the word as typed
  kCaseFolded,  // the words that are the typed one but for letter case
  kSeparators,  // spaces, '_' (then '-' too) between words turned into the
                // file's word separator, exact or case-folded
  kBaseForm,    // base forms from the file's irregular forms, then its
                // suffix rules, each exact or case-folded
};

struct FoundEntries {
  WordMatch match = WordMatch::kNone;
  // Word by word in the order found, each word's entries in file order;
  // every entry once.
  std::vector<TAVRIN_ULONG> entries;
  // How many of `entries`, from the first, the word itself gave (the
  // steps before the base forms); the rest are its readings as an
  // inflection.
  std::size_t own = 0;
};

// The entries of a word as people type it (docs/kb-format.md, "Word
// forms"): exactly as written, else every word equal to it but for letter
// case, else with the file's word separator between its words; then, found
// or not, the base forms of the word read as an inflection (so "frozen"
// gives the adjective, then the verb "freeze"). When `pos` is not empty
// only entries of that part of speech (as the file names it) count, and a
// step that finds none of them passes on to the next; a base form only
// counts in the part of speech of its rule. Empty entries (kNone) when
// nothing is found or nothing is loaded.
TAVRIN_API_EXPORT FoundEntries LookUpWord(std::string_view typed,
                                          std::string_view pos = {});
// What joins the words of a multi-word entry in the loaded file ("_" in a
// WordNet import); " " when the file does not say, or before any load.
TAVRIN_API_EXPORT std::string_view WordSeparator();
// Every part of speech the entries use, in order of first use.
TAVRIN_API_EXPORT const std::vector<std::string>& PartsOfSpeech();

// Word and part of speech of an entry; empty for an entry out of range.
TAVRIN_API_EXPORT std::string_view WordOf(TAVRIN_ULONG entry);
TAVRIN_API_EXPORT std::string_view PosOf(TAVRIN_ULONG entry);
// Where an entry stands among its word's entries of its own part of
// speech, in file order: 1 for the first (the commonest sense, in files
// that order senses by use); 0 for an entry out of range. The table behind
// it is built on the first call after a load, once for all entries, so that
// ranking every candidate of a neighbour query costs an array read.
TAVRIN_API_EXPORT int SenseRankOf(TAVRIN_ULONG entry);
// How often an entry is met in use, as its file's `uses` lines say
// (docs/kb-format.md; 0 without a line), beside the most uses of any entry
// of its word, itself included. Both 0 for an entry out of range; the table
// behind it is built on the first call after a load. HasUseCounts: the
// file has uses lines.
struct SenseUses {
  std::uint32_t uses = 0;
  std::uint32_t most_uses = 0;
};
TAVRIN_API_EXPORT SenseUses UsesOf(TAVRIN_ULONG entry);
TAVRIN_API_EXPORT bool HasUseCounts();
// The entry's definition in the file notation, for display.
TAVRIN_API_EXPORT std::string DefinitionText(TAVRIN_ULONG entry);
// Name (UTF-8) of a concept or role code; empty when unassigned.
TAVRIN_API_EXPORT std::string_view NameOf(unsigned short code);

// Synonym groups (entry numbers; a group's synset number is its index + 1)
// and the antonym and converse pairs, as declared.
TAVRIN_API_EXPORT SynonymGroupList SynonymGroups();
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
  std::size_t irregular_forms = 0;  // form lines
  std::size_t suffix_rules = 0;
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

// Writes the loaded knowledge base to `path` as an image: versioned,
// checksummed, loaded by LoadFile in a few milliseconds and shared between
// processes that load it. Written beside `path` and renamed onto it. Fails
// when nothing is loaded.
TAVRIN_API_EXPORT Status WriteImage(const std::string& path);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_INCLUDE_TAVRIN_KB_H_
