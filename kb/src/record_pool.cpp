#include "record_pool.h"

#include <cstring>

#include "name_map.h"

namespace tavrin::kb {
namespace {

// Canonical records are zero from the first unused slot on, so the header
// and the slots in use decide equality.
std::size_t SignificantBytes(const S_DEF& def) {
  return offsetof(S_DEF, Node) + sizeof(S_DEF_NODE) * def.NodeNum;
}

}  // namespace

std::uint32_t RecordPool::Add(const S_DEF& def) {
  if ((records_->size() + 1) * 2 > slots_.size()) Grow();
  const std::size_t size = SignificantBytes(def);
  const std::uint32_t hash =
      HashBytes(reinterpret_cast<const char*>(&def), size);
  for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
    Slot& slot = slots_[i];
    if (slot.index_plus_one == 0) {
      records_->push_back(def);
      slot.hash = hash;
      slot.index_plus_one = static_cast<std::uint32_t>(records_->size());
      return slot.index_plus_one - 1;
    }
    const S_DEF& known = (*records_)[slot.index_plus_one - 1];
    if (slot.hash == hash && std::memcmp(&known, &def, size) == 0) {
      return slot.index_plus_one - 1;
    }
  }
}

void RecordPool::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  mask_ = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.index_plus_one == 0) continue;
    std::size_t i = s.hash & mask_;
    while (slots_[i].index_plus_one != 0) i = (i + 1) & mask_;
    slots_[i] = s;
  }
}

}  // namespace tavrin::kb
