// An array the knowledge base reads, held either in memory of its own or in
// place in a mapped image.
#ifndef TAVRIN_KB_SRC_TABLE_H_
#define TAVRIN_KB_SRC_TABLE_H_

#include <cstddef>
#include <utility>
#include <vector>

namespace tavrin::kb {

template <typename T>
class Table {
 public:
  Table() = default;
  // The elements point into the table itself or into an image.
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const T& operator[](std::size_t i) const { return data_[i]; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  // Takes `elements` over.
  void Assign(std::vector<T> elements) {
    owned_ = std::move(elements);
    data_ = owned_.data();
    size_ = owned_.size();
  }
  // For a harness that changes a loaded knowledge base in place (the
  // records fuzz target); only for a table holding its own elements.
  // Nothing in the library calls it.
  T& Mutable(std::size_t i) { return owned_[i]; }
  // Reads `count` elements at `data`, which the caller keeps alive.
  void View(const T* data, std::size_t count) {
    std::vector<T>().swap(owned_);
    data_ = data;
    size_ = count;
  }

 private:
  std::vector<T> owned_;
  const T* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_TABLE_H_
