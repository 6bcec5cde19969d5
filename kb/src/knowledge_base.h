// The loaded knowledge base: one immutable object per process, built by the
// parser and installed only when the whole file is good.
#ifndef TAVRIN_KB_SRC_KNOWLEDGE_BASE_H_
#define TAVRIN_KB_SRC_KNOWLEDGE_BASE_H_

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tavrin_Def.h"
#include "gbk_name_table.h"
#include "irregular_forms.h"
#include "record_pool.h"
#include "sense_data.h"
#include "table.h"
#include "tavrin_kb.h"
#include "word_index.h"

namespace tavrin::kb {

// Offset and length of a string in KnowledgeBase::text.
struct TextSpan {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

struct Name {
  TextSpan utf8;
  TextSpan gbk;  // in gbk_text; empty when GBK cannot express the name
  bool is_role = false;
  std::uint16_t hypernym = kUnknownCode;  // concepts only; kUnknownCode: root
  std::int32_t frame = -1;                // own frame (index into records)
  std::int32_t nearest_frame = -1;        // own or the nearest ancestor's
};

// What the facade reads per code on every score, apart from the names: the
// hypernym path (Get_HypernymPath), the place in the taxonomy (Def_Match)
// and the nearest frame (Get_Tax_Fram), 16 bytes per code so that the hot
// part of a large taxonomy stays in the caches.
struct Taxon {
  std::uint16_t hypernym = kUnknownCode;  // kUnknownCode: a root, or a role
  // Pre-order numbers of a walk over the taxonomy forest: a concept lies
  // below this one exactly when its `enter` is above this one's and below
  // this one's `exit`. Roles get an empty range (enter 0xFFFF, exit 0) that
  // holds nothing and that no concept's number falls into.
  std::uint16_t enter = 0xFFFF;
  std::uint16_t exit = 0;
  std::uint8_t is_concept = 0;
  // The hypernym path as Get_HypernymPath gives it (at most 31 codes, the
  // concept first): paths[path_offset] on. Empty for roles.
  std::uint8_t path_length = 0;
  std::int32_t nearest_frame = -1;  // index into records, or -1
  std::uint32_t path_offset = 0;
};

struct Entry {
  WordIndex::WordRef word;
  TextSpan pos;
};

struct SuffixRule {
  std::string pos;
  std::string suffix;
  std::string replacement;
};

struct KnowledgeBase {
  // Distinct for every knowledge base built in this process, so that what a
  // cache learnt about one is never taken for another at the same address.
  std::uint32_t generation = 0;
  std::string source_name;
  // Backing store of every name, word and part of speech.
  std::string text;
  std::vector<Name> names;  // by code
  Table<Taxon> taxa;  // by code
  Table<std::uint16_t> paths;  // see Taxon
  Table<Entry> entries;
  // Definitions and frames, each distinct record once (record_pool.h).
  RecordStore records;
  Table<std::uint32_t> entry_record;  // entry -> index into records
  std::size_t frames = 0;
  // GBK form of every name GBK can express (names[code].gbk), and the
  // table from those forms to codes.
  std::string gbk_text;
  GbkNameTable by_gbk;
  // Word -> its entries, and the words' bytes.
  WordIndex word_index;
  // Synonym groups: group g is synonym_members[synonym_starts[g]] up to
  // synonym_starts[g + 1]; synonym_starts holds one offset more than there
  // are groups (just 0 when there are none).
  std::vector<std::uint32_t> synonym_starts{0};
  std::vector<TAVRIN_ULONG> synonym_members;
  std::vector<EntryPair> antonyms;
  std::vector<EntryPair> converses;
  std::vector<std::uint32_t> antonym_lines;
  std::vector<std::uint32_t> converse_lines;
  // Counts of the `uses` lines that are not 0, by entry number; has_uses
  // tells a file with uses lines (all 0 perhaps) from one without.
  std::vector<std::pair<TAVRIN_ULONG, std::uint32_t>> uses;
  bool has_uses = false;
  std::vector<std::string> warnings;
  std::size_t roles = 0;

  // Word forms (docs/kb-format.md, "Word forms"): what stands between the
  // words of a multi-word entry, the irregular forms by inflected form (in
  // file order within one form), and the suffix rules in file order.
  std::string separator = " ";
  IrregularForms forms;
  std::size_t form_lines = 0;
  std::vector<SuffixRule> suffix_rules;
  // Case-folded word -> first entry of each word that is not its own folded
  // form, in file order; a word that is already folded is found through
  // word_index.
  std::unordered_map<std::string, std::vector<std::uint32_t>> by_folded_word;
  // Every part of speech the entries use, in order of first use.
  std::vector<std::string> parts_of_speech;
  // Names, glosses, gloss words and links of senses (sense_data.h).
  SenseData senses;
  // SenseRankOf's table by entry, built on its first call.
  mutable std::once_flag sense_ranks_built;
  mutable std::vector<std::uint32_t> sense_ranks;
  // UsesOf's table by entry, built on its first call.
  mutable std::once_flag sense_uses_built;
  mutable std::vector<SenseUses> sense_uses;

  std::string_view View(TextSpan span) const {
    return std::string_view(text).substr(span.offset, span.size);
  }
  const S_DEF& DefinitionOf(TAVRIN_ULONG entry) const {
    return records[entry_record[entry]];
  }
  SynonymGroupList SynonymGroups() const {
    return {synonym_starts.data(), synonym_starts.size() - 1,
            synonym_members.data()};
  }
  std::string_view GbkOf(std::size_t code) const {
    const TextSpan span = names[code].gbk;
    return std::string_view(gbk_text).substr(span.offset, span.size);
  }
  // The code whose name has GBK form `gbk`; GbkNameTable::kMissing if none.
  std::uint32_t CodeOfGbk(std::string_view gbk) const {
    return by_gbk.Find(gbk, [this](std::size_t code) { return GbkOf(code); });
  }
  std::string_view WordOfEntry(TAVRIN_ULONG entry) const {
    return word_index.Word(entries[entry].word);
  }
  bool IsConcept(unsigned short code) const {
    return code < taxa.size() && taxa[code].is_concept != 0;
  }
};

// The installed knowledge base, or null. Readers may hold the pointer only
// until the next load or unload. A plain pointer rather than a static smart
// pointer: facade calls made while other static objects are destroyed at
// exit still find the knowledge base (or null), never a destroyed holder.
extern const KnowledgeBase* g_current;
inline const KnowledgeBase* Current() { return g_current; }

// The place of `code` in `kb` (null: nothing loaded), as TaxonomyPlaceOf
// gives it: roles, codes past the taxonomy and the unknown code get an
// empty range (a role's own range is empty too).
inline TaxonomyPlace PlaceIn(const KnowledgeBase* kb, unsigned short code) {
  TaxonomyPlace place;
  place.code = code;
  if (kb != nullptr && code < kb->taxa.size()) {
    place.enter = kb->taxa[code].enter;
    place.exit = kb->taxa[code].exit;
  }
  return place;
}
void Install(std::unique_ptr<KnowledgeBase> kb);

// The derived tables of a knowledge base whose names are filled in: the
// per-code Taxon data and hypernym paths, and the GBK name map. BuildTaxa
// returns the number of concepts reached from a root (all of them, unless
// the hypernyms hold a cycle).
std::size_t BuildTaxa(KnowledgeBase* kb);
void BuildGbkMap(KnowledgeBase* kb);

// The look-up tables of the word forms that follow from the entries: the
// parts of speech and the case-folded words (the loader and the image reader
// both build them).
void BuildWordFormTables(KnowledgeBase* kb);

// Builds a knowledge base from text; on failure returns null and sets
// `*error` to the message.
std::unique_ptr<KnowledgeBase> ParseKnowledgeBase(std::string_view text,
                                                  std::string_view source_name,
                                                  std::string* error);
// The same for text it may free once it is no longer needed.
std::unique_ptr<KnowledgeBase> ParseKnowledgeBase(std::string&& text,
                                                  std::string_view source_name,
                                                  std::string* error);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_KNOWLEDGE_BASE_H_
