// Storage of definition records with identical records kept once. Large
// knowledge bases repeat definitions a lot (the senses of a synset, words
// and their translations), and every record takes 516 bytes whatever its
// size, so sharing them saves most of the memory and the time to fill it.
#ifndef TAVRIN_KB_SRC_RECORD_POOL_H_
#define TAVRIN_KB_SRC_RECORD_POOL_H_

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Tavrin_Def.h"

namespace tavrin::kb {

// The records handed out, each a whole S_DEF, in one block allocated at
// its final size.
class RecordStore {
 public:
  const S_DEF& operator[](std::size_t i) const { return data_.get()[i]; }
  std::size_t size() const { return size_; }

 private:
  friend class RecordPool;
  struct Free {
    void operator()(S_DEF* p) const { std::free(p); }
  };
  std::unique_ptr<S_DEF, Free> data_;
  std::size_t size_ = 0;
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
