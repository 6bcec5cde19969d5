#include "record_pool.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "name_map.h"

namespace tavrin::kb {

// Canonical records are zero from the first unused slot on, so the header
// and the slots in use decide equality.
std::uint32_t RecordPool::Add(const S_DEF& def) {
  if ((heads_.size() + 1) * 2 > slots_.size()) Grow();
  const std::size_t size = offsetof(S_DEF, Node) + sizeof(S_DEF_NODE) * def.NodeNum;
  const std::uint32_t hash =
      HashBytes(reinterpret_cast<const char*>(&def), size);
  // At most half full (above), so one round of the table ends at a free
  // slot.
  std::size_t i = hash & mask_;
  for (std::size_t n = 0; n < slots_.size(); ++n, i = (i + 1) & mask_) {
    Slot& slot = slots_[i];
    if (slot.index_plus_one == 0) {
      heads_.push_back({static_cast<std::uint32_t>(nodes_.size()),
                        def.NodeNum, def.ItemNum});
      nodes_.insert(nodes_.end(), def.Node, def.Node + def.NodeNum);
      slot.hash = hash;
      slot.index_plus_one = static_cast<std::uint32_t>(heads_.size());
      return slot.index_plus_one - 1;
    }
    if (slot.hash != hash) continue;
    const Head& known = heads_[slot.index_plus_one - 1];
    if (known.node_num == def.NodeNum && known.item_num == def.ItemNum &&
        std::memcmp(&nodes_[known.first_node], def.Node,
                    sizeof(S_DEF_NODE) * def.NodeNum) == 0) {
      return slot.index_plus_one - 1;
    }
  }
  throw std::length_error("record table without a free slot");
}

void RecordPool::MoveInto(RecordStore* store) {
  // calloc: fresh pages arrive zeroed, so only the nodes in use are written.
  S_DEF* data = static_cast<S_DEF*>(
      std::calloc(heads_.empty() ? 1 : heads_.size(), sizeof(S_DEF)));
  if (data == nullptr) throw std::bad_alloc();
  std::shared_ptr<const void> owner(data, [](const void* p) {
    std::free(const_cast<void*>(p));
  });
  const auto write = [&](std::size_t begin, std::size_t end) {
    for (std::size_t r = begin; r < end; ++r) {
      const Head& head = heads_[r];
      data[r].NodeNum = head.node_num;
      data[r].ItemNum = head.item_num;
      std::memcpy(data[r].Node, &nodes_[head.first_node],
                  sizeof(S_DEF_NODE) * head.node_num);
    }
  };
  // The first write to each fresh page faults it in, most of the time this
  // takes for a large knowledge base (88 MB of records for WordNet); the
  // kernel serves faults of several threads at once.
  constexpr std::size_t kRecordsPerThread = 16384;  // 8 MB
  const std::size_t threads = std::min<std::size_t>(
      {heads_.size() / kRecordsPerThread,
       std::max(1u, std::thread::hardware_concurrency()), 8});
  std::vector<std::thread> helpers;
  std::size_t written = 0;
  if (threads > 1) {
    const std::size_t share = heads_.size() / threads;
    try {
      for (std::size_t t = 1; t < threads; ++t) {
        helpers.emplace_back(write, written, written + share);
        written += share;
      }
    } catch (const std::system_error&) {
      // No thread to be had: this one writes the rest.
    }
  }
  write(written, heads_.size());
  for (std::thread& helper : helpers) helper.join();
  store->Use(data, heads_.size(), std::move(owner));
}

void RecordStore::AppendZeroed(std::size_t extra) {
  S_DEF* data =
      static_cast<S_DEF*>(std::calloc(size_ + extra, sizeof(S_DEF)));
  if (data == nullptr) throw std::bad_alloc();
  if (size_ != 0) std::memcpy(data, data_, size_ * sizeof(S_DEF));
  Use(data, size_ + extra, std::shared_ptr<const void>(data, std::free));
}

void RecordPool::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  mask_ = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.index_plus_one == 0) continue;
    std::size_t i = s.hash & mask_;
    std::size_t n = 0;
    for (; n < slots_.size() && slots_[i].index_plus_one != 0; ++n) {
      i = (i + 1) & mask_;
    }
    if (n == slots_.size()) {
      throw std::length_error("record table without a free slot");
    }
    slots_[i] = s;
  }
}

}  // namespace tavrin::kb
