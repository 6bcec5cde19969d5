#include "word_index.h"

#include <cstring>

#include "name_map.h"

namespace tavrin::kb {
namespace {

static_assert(sizeof(TAVRIN_ULONG) == 4, "records are counted in 4 bytes");

std::uint32_t HashWord(std::string_view word) {
  return HashBytes(word.data(), word.size());
}

std::size_t UnitsFor(std::size_t bytes) {
  return (bytes + sizeof(TAVRIN_ULONG) - 1) / sizeof(TAVRIN_ULONG);
}

}  // namespace

std::vector<WordIndex::WordRef> WordIndex::Build(
    const std::vector<std::string_view>& words,
    const std::vector<std::uint32_t>& word_of_entry) {
  std::vector<std::uint32_t> count(words.size(), 0);
  for (std::uint32_t w : word_of_entry) ++count[w];
  std::vector<WordRef> refs(words.size());
  std::size_t units = 0;
  for (std::size_t w = 0; w < words.size(); ++w) {
    refs[w].offset = static_cast<std::uint32_t>(units);
    units += kHeader + count[w] + UnitsFor(words[w].size());
  }
  records_.assign(units, 0);
  std::vector<std::uint32_t> filled(words.size(), 0);
  for (std::size_t e = 0; e < word_of_entry.size(); ++e) {
    const std::uint32_t w = word_of_entry[e];
    records_[refs[w].offset + kHeader + filled[w]++] =
        static_cast<TAVRIN_ULONG>(e);
  }
  std::size_t slots = 16;
  while (slots * 3 < words.size() * 4) slots *= 2;
  slots_.assign(slots, Slot{});
  mask_ = slots - 1;
  for (std::size_t w = 0; w < words.size(); ++w) {
    TAVRIN_ULONG* record = &records_[refs[w].offset];
    record[0] = count[w];
    record[1] = static_cast<TAVRIN_ULONG>(words[w].size());
    std::memcpy(record + kHeader + count[w], words[w].data(), words[w].size());
    const std::uint32_t hash = HashWord(words[w]);
    std::size_t i = hash & mask_;
    while (slots_[i].record_plus_one != 0) i = (i + 1) & mask_;
    slots_[i] = {hash, refs[w].offset + 1};
  }
  words_ = words.size();
  return refs;
}

EntryList WordIndex::Find(std::string_view word) const {
  if (slots_.empty()) return {};
  const std::uint32_t hash = HashWord(word);
  for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
    const Slot& slot = slots_[i];
    if (slot.record_plus_one == 0) return {};
    if (slot.hash != hash) continue;
    const WordRef ref{slot.record_plus_one - 1};
    const std::string_view known = Word(ref);
    if (known.size() == word.size() &&
        std::memcmp(known.data(), word.data(), word.size()) == 0) {
      return Entries(ref);
    }
  }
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
