// What a knowledge base's `sense`, `glosswords` and `link` lines hold, as
// the parser and the image reader build it (tavrin_kb_senses.h serves it).
#ifndef TAVRIN_KB_SRC_SENSE_DATA_H_
#define TAVRIN_KB_SRC_SENSE_DATA_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Tavrin_Def.h"
#include "tavrin_kb_senses.h"

namespace tavrin::kb {

struct SenseSpan {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

struct SenseData {
  // Names, glosses and examples: `own_text` for a text load; an image's,
  // where they lie in the image the knowledge base was read from (which
  // lives as long as its records).
  std::string_view text;
  std::string own_text;
  // Per sense.
  std::vector<SenseSpan> names;
  std::vector<SenseSpan> glosses;
  // Sense s has examples[example_starts[s]] to examples[example_starts[s +
  // 1] - 1]; the same cut for members, gloss words and links.
  std::vector<std::uint32_t> example_starts{0};
  std::vector<SenseSpan> examples;
  std::vector<std::uint32_t> member_starts{0};
  std::vector<TAVRIN_ULONG> members;
  std::vector<std::uint32_t> word_starts{0};
  std::vector<std::uint32_t> gloss_words;  // word ids, ascending per sense
  std::vector<std::uint32_t> link_starts{0};
  std::vector<SenseLink> links;
  std::vector<std::string> link_kinds;

  // Derived (FinishSenses): per entry its sense (empty when there are no
  // senses), and the senses ordered by name.
  std::vector<std::uint32_t> sense_of_entry;
  std::vector<std::uint32_t> by_name;

  std::size_t size() const { return names.size(); }
  bool empty() const { return names.empty(); }
  std::string_view View(SenseSpan span) const {
    return std::string_view(text).substr(span.offset, span.size);
  }
  std::string_view NameOf(std::uint32_t sense) const {
    return View(names[sense]);
  }
};

// Builds the derived tables; false when two senses share a name or an
// entry is in two senses (an image that no loader wrote).
bool FinishSenses(SenseData* senses, std::size_t entries);
// The same for senses whose by_name an image holds: checked to be the
// order FinishSenses would give (names strictly rising), not sorted again.
bool FinishSensesInOrder(SenseData* senses, std::size_t entries);
// The senses by name (sense numbers, ties in no particular order).
std::vector<std::uint32_t> SensesByName(const SenseData& senses);
// The same into `order`, which holds one place per sense.
void SortSensesByName(const SenseData& senses,
                      std::vector<std::uint32_t>* order);

// The sense named `name`, or kNoSense.
std::uint32_t FindSense(const SenseData& senses, std::string_view name);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_SENSE_DATA_H_
