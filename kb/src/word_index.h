// Words and their entries, laid out for look-ups that touch as little
// memory as possible: a table of 8-byte slots (hash and position), and per
// word one record holding its entry numbers and its bytes side by side, so
// a look-up reads one slot and one record and allocates nothing.
#ifndef TAVRIN_KB_SRC_WORD_INDEX_H_
#define TAVRIN_KB_SRC_WORD_INDEX_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "table.h"
#include "tavrin_kb.h"

namespace tavrin::kb {

class WordIndex {
 public:
  // A word's record.
  struct WordRef {
    std::uint32_t offset = 0;
  };

  // Builds the index from the distinct words (`words[w]` is word w) and the
  // word of each entry, in entry order. Returns each word's record.
  std::vector<WordRef> Build(const std::vector<std::string_view>& words,
                             const std::vector<std::uint32_t>& word_of_entry);

  // The entries of `word`, in entry order; empty when unknown.
  EntryList Find(std::string_view word) const;
  EntryList Entries(WordRef ref) const;
  std::string_view Word(WordRef ref) const;

  std::size_t size() const { return words_; }

  // The layout, as an image stores it.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t record_plus_one = 0;  // 0: empty
  };
  const Table<Slot>& slots() const { return slots_; }
  const Table<TAVRIN_ULONG>& records() const { return records_; }

  // Reads the index in place from an image, checking that every slot and
  // record lies within it, that every entry number is below `entries` and
  // that a look-up ends (a power of two of slots, at least one empty); sets
  // `*starts` to mark where records begin. False when the layout is unsound.
  bool Use(const Slot* slots, std::size_t slot_count,
           const TAVRIN_ULONG* records, std::size_t units,
           std::size_t entries, std::vector<bool>* starts);

 private:
  // A record: entry count, byte count, the entries, then the bytes padded
  // to a whole unit.
  static constexpr std::size_t kHeader = 2;

  Table<Slot> slots_;
  std::size_t mask_ = 0;
  Table<TAVRIN_ULONG> records_;
  std::size_t words_ = 0;
};

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_WORD_INDEX_H_
