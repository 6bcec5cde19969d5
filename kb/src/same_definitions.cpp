/*
 * Finds entry lines whose definitions repeat byte for byte and links each to the earliest one
 * spelt alike. The text is scanned twice with the same line scanner: once to count definitions per
 * piece, so that one array can be sized, and once to fill each piece's own range of it. The spans
 * are then split by hash into parts, each with its own hash table, so that threads can match them
 * without locks.
 */
#include "same_definitions.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "name_map.h"
#include "parallel_chunks.h"

namespace tavrin::kb {
namespace {

// Calls found(equals, size) for each definition of the lines in
// [begin, end) of `text` (see same_definitions.h). A last line without a
// line end has none.
template <typename Found>
void ForEachDefinition(std::string_view text, std::size_t begin,
                       std::size_t end, Found&& found) {
  const char* const base = text.data();
  std::size_t at = begin;
  while (at < end) {
    const char* const line = base + at;
    const void* const newline = std::memchr(line, '\n', end - at);
    if (newline == nullptr) return;
    const std::size_t line_end = static_cast<const char*>(newline) - base;
    const std::size_t size = line_end - at;
    // More than six bytes means that something follows the prefix, so the search for '=' below has
    // at least one byte to look at.
    if (size > 6 && std::memcmp(line, "entry ", 6) == 0 &&
        std::memchr(line, '"', size) == nullptr &&
        std::memchr(line, '#', size) == nullptr) {
      const void* const equals = std::memchr(line + 6, '=', size - 6);
      if (equals != nullptr) {
        const std::size_t offset = static_cast<const char*>(equals) - base;
        // With "entry a=b" starting at offset 100, the '=' is at 107 and the line end at 109,
        // which gives size 1. An '=' right before the line end gives size 0.
        found(offset, line_end - offset - 1);
      }
    }
    at = line_end + 1;
  }
}

// The spans are matched in this many parts by the top bits of their hash,
// one part a thread, each part in file order.
constexpr std::size_t kParts = 8;
constexpr int kPartShift = 29;
static_assert(std::size_t{1} << (32 - kPartShift) == kParts, "parts by bits");

struct Slot {
  std::uint32_t hash;
  std::uint32_t index_plus_one;  // 0: free
};

}  // namespace

void SameDefinitions::Find(std::string_view text,
                           const std::vector<std::size_t>& cuts) {
  const std::size_t pieces = cuts.size() - 1;
  const std::size_t per_chunk = MinChunkFor(pieces, text.size());
  starts_.assign(pieces + 1, 0);
  ForEachChunk(pieces, per_chunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p < end; ++p) {
      std::size_t count = 0;
      ForEachDefinition(text, cuts[p], cuts[p + 1],
                        [&](std::size_t, std::size_t) { ++count; });
      // Stored one place up so that the running sum below turns counts into start indexes: counts
      // 3, 0, 2 become 0, 3, 3, 5.
      starts_[p + 1] = count;
    }
  });
  for (std::size_t p = 0; p < pieces; ++p) starts_[p + 1] += starts_[p];
  size_ = starts_[pieces];
  spans_.reset(new DefinitionSpan[size_ == 0 ? 1 : size_]);
  DefinitionSpan* const spans = spans_.get();
  ForEachChunk(pieces, per_chunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p < end; ++p) {
      // Pieces write disjoint ranges, which holds only while this pass finds exactly the
      // definitions that the first one counted.
      std::size_t k = starts_[p];
      ForEachDefinition(text, cuts[p], cuts[p + 1],
                        [&](std::size_t equals, std::size_t size) {
                          DefinitionSpan& span = spans[k];
                          span.equals = static_cast<std::uint32_t>(equals);
                          span.size = static_cast<std::uint32_t>(size);
                          span.hash = HashBytes(text.data() + equals + 1, size);
                          span.first = static_cast<std::uint32_t>(k);
                          ++k;
                        });
    }
  });

  // Each part's table at most half full; one block for all, from calloc,
  // so that its pages are cleared by the threads that first touch them.
  std::size_t in_part[kParts] = {};
  for (std::size_t k = 0; k < size_; ++k)
    ++in_part[spans[k].hash >> kPartShift];
  std::size_t capacity[kParts], offset[kParts + 1] = {};
  for (std::size_t t = 0; t < kParts; ++t) {
    // Sizes stay powers of two because the probe masks with capacity - 1. Seven spans fit in 16
    // slots; eight need 18 and so get 32.
    capacity[t] = 16;
    while (capacity[t] < 2 * in_part[t] + 2) capacity[t] *= 2;
    offset[t + 1] = offset[t] + capacity[t];
  }
  std::unique_ptr<Slot, void (*)(void*)> slots(
      static_cast<Slot*>(std::calloc(offset[kParts], sizeof(Slot))), std::free);
  if (slots == nullptr) throw std::bad_alloc();
  ForEachChunk(kParts, MinChunkFor(kParts, text.size()), [&](std::size_t begin, std::size_t end) {
    for (std::size_t t = begin; t < end; ++t) {
      Slot* const table = slots.get() + offset[t];
      const std::size_t mask = capacity[t] - 1;
      // Ascending order makes the span that claims a slot the earliest of its spelling. A thread
      // changes only the `first` of spans in its own part.
      for (std::size_t k = 0; k < size_; ++k) {
        DefinitionSpan& span = spans[k];
        if ((span.hash >> kPartShift) != t) continue;
        const char* const bytes = text.data() + span.equals + 1;
        std::size_t i = span.hash & mask;
        while (true) {
          Slot& slot = table[i];
          if (slot.index_plus_one == 0) {
            slot = {span.hash, static_cast<std::uint32_t>(k + 1)};
            break;
          }
          const DefinitionSpan& known = spans[slot.index_plus_one - 1];
          if (slot.hash == span.hash && known.size == span.size &&
              std::memcmp(text.data() + known.equals + 1, bytes, span.size) ==
                  0) {
            // Slots hold only first occurrences, so links never chain: if spans 2, 5 and 9 are
            // alike, both 5 and 9 get 2.
            span.first = slot.index_plus_one - 1;
            break;
          }
          i = (i + 1) & mask;
        }
      }
    }
  });
}

}  // namespace tavrin::kb
