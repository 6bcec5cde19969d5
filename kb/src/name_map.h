// An open-addressing hash map from byte strings to 32-bit values. The keys
// are views whose bytes the owner keeps alive; look-ups allocate nothing,
// which matters for Get_Sememe_Code (called about a dozen times per score)
// and for the loader (several look-ups per entry line).
#ifndef TAVRIN_KB_SRC_NAME_MAP_H_
#define TAVRIN_KB_SRC_NAME_MAP_H_

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tavrin::kb {

// Eight bytes per step, mixed by multiplication: keys are names, words and
// records of a few dozen bytes, hashed by the hundred thousand while a file
// loads.
inline std::uint32_t HashBytes(const char* data, std::size_t size) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, data + i, 8);
    h = (h ^ chunk) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  if (i < size) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, data + i, size - i);
    h = (h ^ chunk) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  h *= 0xC4CEB9FE1A85EC53ull;
  return static_cast<std::uint32_t>(h >> 32);
}

class NameMap {
 public:
  static constexpr std::uint32_t kMissing = 0xFFFFFFFFu;

  // Finds `key`; kMissing when absent.
  std::uint32_t Find(std::string_view key) const {
    return FindHashed(key, HashBytes(key.data(), key.size()));
  }

  std::uint32_t FindHashed(std::string_view key, std::uint32_t hash) const {
    // At most one round of the table: a look-up ends even in a full one.
    std::size_t i = hash & mask_;
    for (std::size_t n = 0; n < slots_.size(); ++n, i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.value == kMissing) return kMissing;
      if (s.hash == hash && s.size == key.size() &&
          std::memcmp(s.data, key.data(), key.size()) == 0) {
        return s.value;
      }
    }
    return kMissing;
  }

  // Inserts `key` -> `value` unless `key` is present; returns the value now
  // stored for `key`. `value` must not be kMissing.
  std::uint32_t Insert(std::string_view key, std::uint32_t value) {
    return InsertHashed(key, HashBytes(key.data(), key.size()), value);
  }

  std::uint32_t InsertHashed(std::string_view key, std::uint32_t hash,
                             std::uint32_t value) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    // The table is at most half full, so the round ends at a free slot.
    std::size_t i = hash & mask_;
    for (std::size_t n = 0; n < slots_.size(); ++n, i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.value == kMissing) {
        s = {key.data(), static_cast<std::uint32_t>(key.size()), hash, value};
        ++count_;
        return value;
      }
      if (s.hash == hash && s.size == key.size() &&
          std::memcmp(s.data, key.data(), key.size()) == 0) {
        return s.value;
      }
    }
    throw std::length_error("name table without a free slot");
  }

  std::size_t size() const { return count_; }

  void Reserve(std::size_t count) {
    while ((count + 1) * 2 > slots_.size()) Grow();
  }

 private:
  struct Slot {
    const char* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t hash = 0;
    std::uint32_t value = kMissing;
  };

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.value == kMissing) continue;
      slots_[FreeSlot(s.hash)] = s;
    }
  }

  // The first free slot from `hash` on, within one round of the table.
  std::size_t FreeSlot(std::uint32_t hash) const {
    std::size_t i = hash & mask_;
    for (std::size_t n = 0; n < slots_.size(); ++n, i = (i + 1) & mask_) {
      if (slots_[i].value == kMissing) return i;
    }
    throw std::length_error("name table without a free slot");
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_NAME_MAP_H_
