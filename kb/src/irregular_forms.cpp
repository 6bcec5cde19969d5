#include "irregular_forms.h"

#include <algorithm>
#include <numeric>

namespace tavrin::kb {

void IrregularForms::Finish() {
  // Lines in order of their inflected form, file order within one.
  std::vector<std::uint32_t> order(lines_.size());
  std::iota(order.begin(), order.end(), 0u);
  const auto before = [this](std::uint32_t a, std::uint32_t b) {
    return View(line_inflected_[a]) < View(line_inflected_[b]);
  };
  // An image gives its lines in this order already: checked in one pass.
  if (!std::is_sorted(order.begin(), order.end(), before)) {
    std::stable_sort(order.begin(), order.end(), before);
  }
  std::vector<LineData> lines;
  lines.reserve(lines_.size());
  keys_.clear();
  for (std::uint32_t line : order) {
    const Span inflected = line_inflected_[line];
    if (keys_.empty() || View(keys_.back().inflected) != View(inflected)) {
      keys_.push_back({inflected, static_cast<std::uint32_t>(lines.size()), 0});
    }
    ++keys_.back().line_count;
    lines.push_back(lines_[line]);
  }
  lines_ = std::move(lines);
  std::vector<Span>().swap(line_inflected_);
  text_.shrink_to_fit();
  bases_.shrink_to_fit();
  keys_.shrink_to_fit();
}

std::size_t IrregularForms::Find(std::string_view inflected) const {
  const auto it = std::lower_bound(
      keys_.begin(), keys_.end(), inflected,
      [this](const Key& key, std::string_view v) {
        return View(key.inflected) < v;
      });
  if (it == keys_.end() || View(it->inflected) != inflected) return size();
  return static_cast<std::size_t>(it - keys_.begin());
}

}  // namespace tavrin::kb
