// Storage of definition records with identical records kept once. Large
// knowledge bases repeat definitions a lot (the senses of a synset, words
// and their translations), and every record takes 516 bytes whatever its
// size, so sharing them saves most of the memory and the time to fill it.
#ifndef TAVRIN_KB_SRC_RECORD_POOL_H_
#define TAVRIN_KB_SRC_RECORD_POOL_H_

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "Tavrin_Def.h"

namespace tavrin::kb {

// The records handed out, each a whole S_DEF, back to back in one block:
// allocated at its final size by the pool, or part of a mapped image.
class RecordStore {
 public:
  const S_DEF& operator[](std::size_t i) const { return data_[i]; }
  const S_DEF* data() const { return data_; }
  std::size_t size() const { return size_; }

  // `count` records at `data`, kept alive by `owner`.
  void Use(const S_DEF* data, std::size_t count,
           std::shared_ptr<const void> owner) {
    data_ = data;
    size_ = count;
    owner_ = std::move(owner);
  }

  // For a harness that plants records of its own in a loaded knowledge base
  // (the records fuzz target): a copy of the records with `extra` zeroed
  // ones appended, whose records Mutable() may then change. Nothing in the
  // library calls these.
  void AppendZeroed(std::size_t extra);
  S_DEF& Mutable(std::size_t i) { return const_cast<S_DEF&>(data_[i]); }

 private:
  const S_DEF* data_ = nullptr;
  std::size_t size_ = 0;
  std::shared_ptr<const void> owner_;
};

// Collects the distinct records while a file is resolved, keeping only the
// nodes in use (most records have a few of their 64), then writes them out
// once their number is known.
class RecordPool {
 public:
  // Index of a canonical record equal to `def`, added if new.
  std::uint32_t Add(const S_DEF& def);
  std::size_t size() const { return heads_.size(); }

  // Writes every record into `store`; throws std::bad_alloc when there is
  // no memory for them.
  void MoveInto(RecordStore* store);

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t index_plus_one = 0;  // 0: empty
  };
  struct Head {
    std::uint32_t first_node = 0;  // into nodes_
    unsigned char node_num = 0;
    unsigned char item_num = 0;
  };
  void Grow();

  std::vector<Head> heads_;
  std::vector<S_DEF_NODE> nodes_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_RECORD_POOL_H_
