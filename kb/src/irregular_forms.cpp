#include "irregular_forms.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace tavrin::kb {

void IrregularForms::Finish() {
  // Lines in order of their inflected form, file order within one.
  std::vector<std::uint32_t> order(lines_.size());
  std::iota(order.begin(), order.end(), 0u);
  const auto before = [this](std::uint32_t a, std::uint32_t b) {
    return View(line_inflected_[a]) < View(line_inflected_[b]);
  };
  // An image of an older format gives its lines in this order already,
  // and a file in a few dozen sorted runs (by part of speech, say): the
  // runs found in one pass are merged pairwise, each merge stable, the
  // earlier run first, until one is left.
  std::vector<std::size_t> run_ends;
  for (std::size_t i = 1; i <= order.size(); ++i) {
    if (i == order.size() || before(order[i], order[i - 1])) {
      run_ends.push_back(i);
    }
  }
  while (run_ends.size() > 1) {
    std::vector<std::size_t> merged;
    merged.reserve(run_ends.size() / 2 + 1);
    for (std::size_t r = 0; r < run_ends.size(); r += 2) {
      if (r + 1 == run_ends.size()) {
        merged.push_back(run_ends[r]);
        break;
      }
      const std::size_t begin = r == 0 ? 0 : run_ends[r - 1];
      std::inplace_merge(order.begin() + begin, order.begin() + run_ends[r],
                         order.begin() + run_ends[r + 1], before);
      merged.push_back(run_ends[r + 1]);
    }
    run_ends = std::move(merged);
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

namespace {

template <typename T>
std::string_view BytesOf(const std::vector<T>& table) {
  return std::string_view(reinterpret_cast<const char*>(table.data()),
                          sizeof(T) * table.size());
}

template <typename T>
bool CopyInto(std::string_view bytes, std::vector<T>* table) {
  if (bytes.size() % sizeof(T) != 0) return false;
  table->resize(bytes.size() / sizeof(T));
  if (!bytes.empty()) std::memcpy(table->data(), bytes.data(), bytes.size());
  return true;
}

}  // namespace

IrregularForms::Tables IrregularForms::Raw() const {
  static_assert(
      sizeof(Span) == 8 && sizeof(LineData) == 16 && sizeof(Key) == 16,
      "tables written as they lie, without padding");
  return {text_, BytesOf(bases_), BytesOf(lines_), BytesOf(keys_)};
}

IrregularForms IrregularForms::InKeyOrder() const {
  IrregularForms forms;
  forms.Reserve(lines_.size(), text_.size());
  std::vector<std::string_view> bases;
  for (std::size_t k = 0; k < size(); ++k) {
    for (std::size_t i = 0; i < LineCount(k); ++i) {
      const Line line = LineOf(k, i);
      bases.clear();
      for (std::size_t b = 0; b < line.base_count(); ++b) {
        bases.push_back(line.base(b));
      }
      forms.Add(Inflected(k), line.pos(), bases);
    }
  }
  forms.Finish();
  return forms;
}

bool IrregularForms::Take(const Tables& tables, std::size_t lines,
                          const char** what) {
  *this = IrregularForms();
  const auto fail = [&](const char* reason) {
    *this = IrregularForms();
    *what = reason;
    return false;
  };
  text_.assign(tables.text);
  if (!CopyInto(tables.bases, &bases_) || !CopyInto(tables.lines, &lines_) ||
      !CopyInto(tables.keys, &keys_) || lines_.size() != lines) {
    return fail("word form tables of odd sizes");
  }
  const auto within = [this](Span span) {
    return std::uint64_t{span.offset} + span.size <= text_.size();
  };
  for (const Span& base : bases_) {
    if (!within(base)) return fail("a word form out of range");
  }
  for (const LineData& line : lines_) {
    if (!within(line.pos) ||
        std::uint64_t{line.first_base} + line.base_count > bases_.size()) {
      return fail("a word form out of range");
    }
  }
  std::uint64_t next_line = 0;
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    const Key& key = keys_[k];
    if (!within(key.inflected) || key.first_line != next_line ||
        key.line_count == 0) {
      return fail("a word form out of range");
    }
    next_line += key.line_count;
    if (k > 0 && !(View(keys_[k - 1].inflected) < View(key.inflected))) {
      return fail("word forms not in order");
    }
  }
  if (next_line != lines_.size()) return fail("a word form out of range");
  return true;
}

std::size_t IrregularForms::Find(std::string_view inflected) const {
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), inflected,
                                   [this](const Key& key, std::string_view v) {
                                     return View(key.inflected) < v;
                                   });
  if (it == keys_.end() || View(it->inflected) != inflected) return size();
  return static_cast<std::size_t>(it - keys_.begin());
}

}  // namespace tavrin::kb
