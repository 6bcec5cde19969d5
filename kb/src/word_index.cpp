/*
 * Maps each distinct word to its entry numbers through an open-addressed hash table whose slots
 * point into one flat array of records. Build lays out both arrays from word lists, while Use
 * adopts arrays that already exist once they pass its checks; either one sets the mask and word
 * count. Find hashes a word, probes slot by slot from there and confirms a match against the bytes
 * in the record.
 */
#include "word_index.h"

#include <cstring>
#include <stdexcept>

#include "name_map.h"

namespace tavrin::kb {
namespace {

static_assert(sizeof(TAVRIN_ULONG) == 4, "records are counted in 4 bytes");

std::uint32_t HashWord(std::string_view word) {
  return HashBytes(word.data(), word.size());
}

// Rounds up to whole units: 5 bytes take (5 + 3) / 4 = 2, and 0 bytes take none.
std::size_t UnitsFor(std::size_t bytes) {
  return (bytes + sizeof(TAVRIN_ULONG) - 1) / sizeof(TAVRIN_ULONG);
}

}  // namespace

// Each number in `word_of_entry` must be below words.size(), as it indexes the counts unchecked. A
// repeated word would get a second record that Find never reaches, since the first match wins.
std::vector<WordIndex::WordRef> WordIndex::Build(
    const std::vector<std::string_view>& words,
    const std::vector<std::uint32_t>& word_of_entry) {
  std::vector<std::uint32_t> count(words.size(), 0);
  for (std::uint32_t w : word_of_entry) ++count[w];
  std::vector<WordRef> refs(words.size());
  std::size_t units = 0;
  for (std::size_t w = 0; w < words.size(); ++w) {
    refs[w].offset = static_cast<std::uint32_t>(units);
    // A 5-byte word with 3 entries takes 2 + 3 + 2 = 7 units, so the next record starts 7 further
    // on.
    units += kHeader + count[w] + UnitsFor(words[w].size());
  }
  std::vector<TAVRIN_ULONG> records(units, 0);
  std::vector<std::uint32_t> filled(words.size(), 0);
  // Entries are visited in rising order, which leaves each record's list sorted.
  for (std::size_t e = 0; e < word_of_entry.size(); ++e) {
    const std::uint32_t w = word_of_entry[e];
    records[refs[w].offset + kHeader + filled[w]++] =
        static_cast<TAVRIN_ULONG>(e);
  }
  // Stays a power of two so that `hash & mask_` can stand for a modulo. 12 words still fit 16
  // slots (48 < 48 fails); 13 need 32.
  std::size_t slot_count = 16;
  while (slot_count * 3 < words.size() * 4) slot_count *= 2;
  std::vector<Slot> slots(slot_count, Slot{});
  mask_ = slot_count - 1;
  for (std::size_t w = 0; w < words.size(); ++w) {
    TAVRIN_ULONG* record = &records[refs[w].offset];
    record[0] = count[w];
    record[1] = static_cast<TAVRIN_ULONG>(words[w].size());
    std::memcpy(record + kHeader + count[w], words[w].data(), words[w].size());
    const std::uint32_t hash = HashWord(words[w]);
    // A quarter of the slots at least stay free, so the round ends.
    std::size_t i = hash & mask_;
    std::size_t n = 0;
    for (; n < slot_count && slots[i].record_plus_one != 0; ++n) {
      i = (i + 1) & mask_;
    }
    if (n == slot_count) throw std::length_error("word table without a free slot");
    slots[i] = {hash, refs[w].offset + 1};
  }
  slots_.Assign(std::move(slots));
  records_.Assign(std::move(records));
  words_ = words.size();
  return refs;
}

bool WordIndex::Use(const Slot* slots, std::size_t slot_count,
                    const TAVRIN_ULONG* records, std::size_t units,
                    std::size_t entries, std::vector<bool>* starts) {
  if (slot_count < 16 || (slot_count & (slot_count - 1)) != 0) return false;
  starts->assign(units, false);
  std::size_t words = 0;
  for (std::size_t at = 0; at < units;) {
    if (units - at < kHeader) return false;
    const std::uint64_t count = records[at];
    const std::uint64_t bytes = records[at + 1];
    if (count > units || bytes > units * sizeof(TAVRIN_ULONG) ||
        kHeader + count + UnitsFor(bytes) > units - at) {
      return false;
    }
    for (std::uint64_t k = 0; k < count; ++k) {
      if (records[at + kHeader + k] >= entries) return false;
    }
    (*starts)[at] = true;
    ++words;
    at += kHeader + count + UnitsFor(bytes);
  }
  std::size_t empty = 0;
  // A slot has to name the first unit of a record: an offset into the middle would make Find take
  // entry numbers or text for the two counts.
  for (std::size_t i = 0; i < slot_count; ++i) {
    const std::uint32_t plus_one = slots[i].record_plus_one;
    if (plus_one == 0) {
      ++empty;
    } else if (plus_one - 1 >= units || !(*starts)[plus_one - 1]) {
      return false;
    }
  }
  if (empty == 0) return false;
  // Members change only after every check has passed, so a false return leaves the index as it
  // was, though `*starts` is already overwritten.
  slots_.View(slots, slot_count);
  records_.View(records, units);
  mask_ = slot_count - 1;
  words_ = words;
  return true;
}

EntryList WordIndex::Find(std::string_view word) const {
  if (slots_.empty()) return {};
  const std::uint32_t hash = HashWord(word);
  // At most one round of the table, whatever its slots hold: the loader
  // checks that one is free, but a look-up must end without that too.
  std::size_t i = hash & mask_;
  for (std::size_t n = 0; n < slots_.size(); ++n, i = (i + 1) & mask_) {
    const Slot& slot = slots_[i];
    if (slot.record_plus_one == 0) return {};
    // Comparing the stored hash first spares reading the record of most other words in the probe
    // run.
    if (slot.hash != hash) continue;
    const WordRef ref{slot.record_plus_one - 1};
    const std::string_view known = Word(ref);
    if (known.size() == word.size() &&
        std::memcmp(known.data(), word.data(), word.size()) == 0) {
      return Entries(ref);
    }
  }
  return {};
}

EntryList WordIndex::Entries(WordRef ref) const {
  const TAVRIN_ULONG* record = &records_[ref.offset];
  return {record + kHeader, record[0]};
}

std::string_view WordIndex::Word(WordRef ref) const {
  const TAVRIN_ULONG* record = &records_[ref.offset];
  return {reinterpret_cast<const char*>(record + kHeader + record[0]),
          record[1]};
}

}  // namespace tavrin::kb
