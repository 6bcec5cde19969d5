// Storage of definition records with identical records kept once. Large
// knowledge bases repeat definitions a lot (the senses of a synset, words
// and their translations), and every record takes 516 bytes whatever its
// size, so sharing them saves most of the memory and the time to fill it.
#ifndef TAVRIN_KB_SRC_RECORD_POOL_H_
#define TAVRIN_KB_SRC_RECORD_POOL_H_

#include <cstdint>
#include <vector>

#include "Tavrin_Def.h"

namespace tavrin::kb {

class RecordPool {
 public:
  // Adds to `records`, which must hold only records added through this pool.
  explicit RecordPool(std::vector<S_DEF>* records) : records_(records) {}

  // Index in `records` of a canonical record equal to `def`, added if new.
  std::uint32_t Add(const S_DEF& def);

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t index_plus_one = 0;  // 0: empty
  };
  void Grow();

  std::vector<S_DEF>* records_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_RECORD_POOL_H_
