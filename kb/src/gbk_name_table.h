// GBK name -> code, for Get_Sememe_Code when its cache by address misses.
// A slot holds 16 bits of the name's hash and its code, 4 bytes; a name's
// bytes are read through its code's span of the knowledge base's GBK text,
// so the table keeps no key of its own (a table of views takes 24 bytes a
// slot: for WordNet's 53,602 names, 3.1 MB against 0.5 MB). The 16 bits let
// about one probe in 65,536 compare bytes in vain.
#ifndef TAVRIN_KB_SRC_GBK_NAME_TABLE_H_
#define TAVRIN_KB_SRC_GBK_NAME_TABLE_H_

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "name_map.h"

namespace tavrin::kb {

class GbkNameTable {
 public:
  static constexpr std::uint32_t kMissing = 0xFFFFFFFFu;

  // `gbk_of(code)` is the GBK form of name `code`, empty for a name that
  // has none, for codes 0 to `count` - 1. A form met twice keeps its first
  // code.
  template <typename GbkOf>
  void Build(std::size_t count, const GbkOf& gbk_of) {
    std::size_t size = 16;
    while (size < 2 * (count + 1)) size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    for (std::size_t code = 0; code < count; ++code) {
      const std::string_view name = gbk_of(code);
      if (name.empty()) continue;
      const std::uint32_t hash = HashBytes(name.data(), name.size());
      const std::size_t at = SlotOf(name, hash, gbk_of);
      if (at == kNoSlot) continue;  // never: the table is under half full
      Slot& slot = slots_[at];
      if (slot.code_plus_one == 0) {
        slot = {TagOf(hash), static_cast<std::uint16_t>(code + 1)};
      }
    }
  }

  // The code of GBK form `name`; kMissing when no name has it.
  template <typename GbkOf>
  std::uint32_t Find(std::string_view name, const GbkOf& gbk_of) const {
    if (slots_.empty()) return kMissing;
    const std::size_t at =
        SlotOf(name, HashBytes(name.data(), name.size()), gbk_of);
    if (at == kNoSlot) return kMissing;
    const Slot& slot = slots_[at];
    return slot.code_plus_one == 0 ? kMissing : slot.code_plus_one - 1u;
  }

 private:
  // The hash's high bits: its low bits choose the slot.
  static std::uint16_t TagOf(std::uint32_t hash) {
    return static_cast<std::uint16_t>(hash >> 16);
  }
  static constexpr std::size_t kNoSlot = ~std::size_t{0};
  // The slot that holds `name` (of hash `hash`), or the empty slot where
  // it would go; kNoSlot when one round of the table finds neither (a full
  // table, which Build never makes).
  template <typename GbkOf>
  std::size_t SlotOf(std::string_view name, std::uint32_t hash,
                     const GbkOf& gbk_of) const {
    const std::uint16_t tag = TagOf(hash);
    std::size_t i = hash & mask_;
    for (std::size_t n = 0; n < slots_.size(); ++n, i = (i + 1) & mask_) {
      if (slots_[i].code_plus_one == 0) return i;
      if (slots_[i].tag == tag && gbk_of(slots_[i].code_plus_one - 1u) == name) {
        return i;
      }
    }
    return kNoSlot;
  }
  struct Slot {
    std::uint16_t tag = 0;
    std::uint16_t code_plus_one = 0;  // 0: empty
  };

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_GBK_NAME_TABLE_H_
