// The loaded knowledge base: one immutable object per process, built by the
// parser and installed only when the whole file is good.
#ifndef TAVRIN_KB_SRC_KNOWLEDGE_BASE_H_
#define TAVRIN_KB_SRC_KNOWLEDGE_BASE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tavrin_Def.h"
#include "name_map.h"
#include "tavrin_kb.h"

namespace tavrin::kb {

// Offset and length of a string in KnowledgeBase::text.
struct TextSpan {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

struct Name {
  TextSpan utf8;
  bool is_role = false;
  std::uint16_t hypernym = kUnknownCode;  // concepts only; kUnknownCode: root
  std::int32_t frame = -1;                // own frame (index into records)
  std::int32_t nearest_frame = -1;        // own or the nearest ancestor's
};

struct Entry {
  TextSpan word;
  TextSpan pos;
  std::uint32_t next_sense = 0xFFFFFFFFu;  // next entry of the same word
};

// Base forms of one irregular form in one part of speech.
struct IrregularForm {
  std::string pos;
  std::vector<std::string> bases;
};

struct SuffixRule {
  std::string pos;
  std::string suffix;
  std::string replacement;
};

struct KnowledgeBase {
  std::string source_name;
  // Backing store of every name, word and part of speech.
  std::string text;
  std::vector<Name> names;  // by code
  std::vector<Entry> entries;
  // Definitions and frames, each distinct record once (record_pool.h).
  std::vector<S_DEF> records;
  std::vector<std::uint32_t> entry_record;  // entry -> index into records
  std::size_t frames = 0;
  // GBK form of every name GBK can express -> code. Keys view gbk_text.
  std::string gbk_text;
  NameMap by_gbk;
  // Word -> first entry. Keys view `text`.
  NameMap by_word;
  std::vector<std::vector<TAVRIN_ULONG>> synonym_groups;
  std::vector<EntryPair> antonyms;
  std::vector<EntryPair> converses;
  std::vector<std::uint32_t> antonym_lines;
  std::vector<std::uint32_t> converse_lines;
  std::vector<std::string> warnings;
  std::size_t roles = 0;
  std::size_t words = 0;

  // Word forms (docs/kb-format.md, "Word forms"): what stands between the
  // words of a multi-word entry, the irregular forms by inflected form (in
  // file order within one form), and the suffix rules in file order.
  std::string separator = " ";
  std::unordered_map<std::string, std::vector<IrregularForm>> forms;
  std::size_t form_lines = 0;
  std::vector<SuffixRule> suffix_rules;
  // Case-folded word -> first entry of each word that is not its own folded
  // form, in file order; a word that is already folded is found through
  // by_word.
  std::unordered_map<std::string, std::vector<std::uint32_t>> by_folded_word;
  // Every part of speech the entries use, in order of first use.
  std::vector<std::string> parts_of_speech;

  std::string_view View(TextSpan span) const {
    return std::string_view(text).substr(span.offset, span.size);
  }
  const S_DEF& DefinitionOf(TAVRIN_ULONG entry) const {
    return records[entry_record[entry]];
  }
  bool IsConcept(unsigned short code) const {
    return code < names.size() && !names[code].is_role;
  }
};

// The installed knowledge base, or null. Readers may hold the pointer only
// until the next load or unload.
const KnowledgeBase* Current();
void Install(std::unique_ptr<KnowledgeBase> kb);

// Builds a knowledge base from text; on failure returns null and sets
// `*error` to the message.
std::unique_ptr<KnowledgeBase> ParseKnowledgeBase(std::string_view text,
                                                  std::string_view source_name,
                                                  std::string* error);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_KNOWLEDGE_BASE_H_
