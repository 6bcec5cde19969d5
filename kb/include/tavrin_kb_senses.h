// tavrin_kb_senses.h - what a knowledge base may say about its senses for
// people and for measures of relatedness: a name such as "dog.n.01", a gloss
// and examples, the content words of the gloss, and typed links between
// senses (docs/kb-format.md, "Senses").
//
// A sense is what one `sense` line describes: the synonym group of the entry
// it names (or that entry alone, when it is in no group). Senses are
// numbered from 0 in file order. Every call answers as for a knowledge base
// without senses (kNoSense, empty views) when nothing is loaded, when the
// file has no `sense` lines, or for a number out of range. Views stay valid
// as long as the records do (tavrin_kb.h).
#ifndef TAVRIN_KB_INCLUDE_TAVRIN_KB_SENSES_H_
#define TAVRIN_KB_INCLUDE_TAVRIN_KB_SENSES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tavrin_kb.h"

namespace tavrin::kb {

constexpr std::uint32_t kNoSense = 0xFFFFFFFFu;
constexpr std::uint32_t kNoWordId = 0xFFFFFFFFu;
constexpr std::uint16_t kNoLinkKind = 0xFFFF;

// A link of a sense: to `target`, of kind `kind` (LinkKindName). `reverse`
// is 0 for a link the file gives from this sense (`link hypernym A B` is
// A's hypernym link to B) and 1 for the same link seen from its target (B's
// reverse hypernym link to A, a hyponym).
struct SenseLink {
  std::uint32_t target = 0;
  std::uint16_t kind = 0;
  std::uint8_t reverse = 0;
  std::uint8_t unused = 0;
};

template <typename T>
struct SenseView {
  const T* data = nullptr;
  std::size_t size = 0;
  const T* begin() const { return data; }
  const T* end() const { return data + size; }
  bool empty() const { return size == 0; }
  const T& operator[](std::size_t i) const { return data[i]; }
};
// A sense's links, ordered by target, then kind, then direction.
using SenseLinkList = SenseView<SenseLink>;
// Word ids (WordIdOf), ascending and distinct.
using WordIdList = SenseView<std::uint32_t>;

TAVRIN_API_EXPORT std::size_t SenseCount();
// The sense an entry belongs to, or kNoSense.
TAVRIN_API_EXPORT std::uint32_t SenseOf(TAVRIN_ULONG entry);
// The sense of that name ("dog.n.01"), or kNoSense. Exact bytes.
TAVRIN_API_EXPORT std::uint32_t SenseNamed(std::string_view name);
TAVRIN_API_EXPORT std::string_view SenseName(std::uint32_t sense);
// The gloss; empty when the line gives none.
TAVRIN_API_EXPORT std::string_view SenseGloss(std::uint32_t sense);
// The examples, in file order.
TAVRIN_API_EXPORT std::vector<std::string_view> SenseExamples(
    std::uint32_t sense);
// The entries of the sense in file order: the named entry's synonym group,
// or the entry alone. The entry the line names comes first.
TAVRIN_API_EXPORT EntryList SenseMembers(std::uint32_t sense);
// The content words of the gloss, from its `glosswords` line.
TAVRIN_API_EXPORT WordIdList SenseGlossWords(std::uint32_t sense);
TAVRIN_API_EXPORT SenseLinkList SenseLinks(std::uint32_t sense);
// Names of link kinds, as the file writes them ("hypernym", "derivation").
TAVRIN_API_EXPORT std::string_view LinkKindName(std::uint16_t kind);
// The kind of that name, or kNoLinkKind when no link has it.
TAVRIN_API_EXPORT std::uint16_t LinkKindNamed(std::string_view name);
// A number for the word of an entry, the same for every entry of one word;
// kNoWordId for an entry out of range.
TAVRIN_API_EXPORT std::uint32_t WordIdOf(TAVRIN_ULONG entry);
// The word of a word id; empty for one that is none.
TAVRIN_API_EXPORT std::string_view WordOfId(std::uint32_t id);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_INCLUDE_TAVRIN_KB_SENSES_H_
