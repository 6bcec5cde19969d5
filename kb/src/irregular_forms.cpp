/*
 * Keeps irregular word forms in four tables (text, bases, lines, keys) sorted by inflected form,
 * so that a lookup is a binary search. Lines added one by one are sorted and grouped under keys by
 * Finish; Raw lends the tables out as bytes, and Take accepts such bytes, checking them before
 * use. The tables are either the object's own vectors or pointers into memory it doesn't own, and
 * in_place_ tells which.
 */
#include "irregular_forms.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace tavrin::kb {

// To be called after the last Add and before lookups. Only line numbers are sorted; lines_ and
// line_inflected_ are parallel until the new order is applied, after which the keys alone hold the
// inflected forms.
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
    // The end is tested first, so order[i] isn't read past it. Forms a, c, b, d give runs ending
    // at 2 and 4; equal neighbours stay in one run. Without lines there are no runs and no keys.
    if (i == order.size() || before(order[i], order[i - 1])) {
      run_ends.push_back(i);
    }
  }
  while (run_ends.size() > 1) {
    std::vector<std::size_t> merged;
    merged.reserve(run_ends.size() / 2 + 1);
    for (std::size_t r = 0; r < run_ends.size(); r += 2) {
      // An odd run at the end has no partner and goes on to the next round as it is: 5 runs become
      // 3, then 2, then 1.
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
    // Compared by text, since equal forms may lie at different offsets. The sort has put them side
    // by side, so one look back is enough.
    if (keys_.empty() || View(keys_.back().inflected) != View(inflected)) {
      keys_.push_back({inflected, static_cast<std::uint32_t>(lines.size()), 0});
    }
    ++keys_.back().line_count;
    lines.push_back(lines_[line]);
  }
  lines_ = std::move(lines);
  // Swapping with an empty vector gives the memory back, which clear() wouldn't.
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
  // Part of an element at the end is refused. memcpy lets the source be unaligned, and the test
  // for empty keeps null pointers away from it.
  if (bytes.size() % sizeof(T) != 0) return false;
  table->resize(bytes.size() / sizeof(T));
  if (!bytes.empty()) std::memcpy(table->data(), bytes.data(), bytes.size());
  return true;
}

}  // namespace

IrregularForms::Tables IrregularForms::Raw() const {
  // The structs are written as raw bytes, so their layout is part of the file format; padding
  // would also bring in bytes of no fixed value.
  static_assert(
      sizeof(Span) == 8 && sizeof(LineData) == 16 && sizeof(Key) == 16,
      "tables written as they lie, without padding");
  static_assert(alignof(Span) <= kTableAlignment &&
                    alignof(LineData) <= kTableAlignment &&
                    alignof(Key) <= kTableAlignment,
                "tables aligned for use in place");
  const auto bytes_of = [](const auto* data, std::size_t count) {
    return std::string_view(reinterpret_cast<const char*>(data),
                            sizeof(*data) * count);
  };
  // The views returned are good only while this object, or the memory it points into, stays as it
  // is.
  const Key* keys = in_place_ ? place_key_data_ : keys_.data();
  const LineData* lines = in_place_ ? place_line_data_ : lines_.data();
  const Span* bases = in_place_ ? place_base_data_ : bases_.data();
  return {Text(), bytes_of(bases, BaseCount()), bytes_of(lines, LineTotal()),
          bytes_of(keys, size())};
}

// Builds a fresh copy through Add, so text and bases too are laid out by key and not in the order
// they first came. Finish then finds a single run and has nothing to merge.
IrregularForms IrregularForms::InKeyOrder() const {
  IrregularForms forms;
  forms.Reserve(LineTotal(), Text().size());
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
  // `lines` is the number the caller read elsewhere; a table of another length is refused before
  // anything is used.
  if (tables.bases.size() % sizeof(Span) != 0 ||
      tables.lines.size() % sizeof(LineData) != 0 ||
      tables.keys.size() % sizeof(Key) != 0 ||
      tables.lines.size() / sizeof(LineData) != lines) {
    return fail("word form tables of odd sizes");
  }
  const auto aligned = [](std::string_view table) {
    return reinterpret_cast<std::uintptr_t>(table.data()) % kTableAlignment ==
           0;
  };
  // One unaligned table is enough to have them all copied, as in_place_ holds for the whole set.
  // The text is bytes and needs no alignment. Used in place, the memory must outlive this object.
  if (aligned(tables.bases) && aligned(tables.lines) && aligned(tables.keys)) {
    in_place_ = true;
    place_text_ = tables.text;
    place_base_data_ = reinterpret_cast<const Span*>(tables.bases.data());
    place_line_data_ = reinterpret_cast<const LineData*>(tables.lines.data());
    place_key_data_ = reinterpret_cast<const Key*>(tables.keys.data());
    place_bases_ = tables.bases.size() / sizeof(Span);
    place_lines_ = tables.lines.size() / sizeof(LineData);
    place_keys_ = tables.keys.size() / sizeof(Key);
  } else {
    text_.assign(tables.text);
    CopyInto(tables.bases, &bases_);
    CopyInto(tables.lines, &lines_);
    CopyInto(tables.keys, &keys_);
  }
  const std::size_t text_size = Text().size();
  const auto within = [text_size](Span span) {
    return std::uint64_t{span.offset} + span.size <= text_size;
  };
  for (std::size_t b = 0; b < BaseCount(); ++b) {
    if (!within(BaseAt(b))) return fail("a word form out of range");
  }
  for (std::size_t l = 0; l < LineTotal(); ++l) {
    const LineData& line = LineAt(l);
    if (!within(line.pos) ||
        std::uint64_t{line.first_base} + line.base_count > BaseCount()) {
      return fail("a word form out of range");
    }
  }
  std::uint64_t next_line = 0;
  for (std::size_t k = 0; k < size(); ++k) {
    const Key& key = KeyAt(k);
    if (!within(key.inflected) || key.first_line != next_line ||
        key.line_count == 0) {
      return fail("a word form out of range");
    }
    next_line += key.line_count;
    // Strictly ascending, as the binary search in Find needs; that also refuses a form listed
    // twice. The span is checked before its text is viewed.
    if (k > 0 && !(View(KeyAt(k - 1).inflected) < View(key.inflected))) {
      return fail("word forms not in order");
    }
  }
  if (next_line != LineTotal()) return fail("a word form out of range");
  return true;
}

// Gives the key's index, or size() when the form is absent, so callers must compare before using
// it. Relies on keys in ascending order, which Finish makes and Take checks.
std::size_t IrregularForms::Find(std::string_view inflected) const {
  const Key* const keys = in_place_ ? place_key_data_ : keys_.data();
  const Key* const end = keys + size();
  const Key* const it = std::lower_bound(
      keys, end, inflected, [this](const Key& key, std::string_view v) {
        return View(key.inflected) < v;
      });
  if (it == end || View(it->inflected) != inflected) return size();
  return static_cast<std::size_t>(it - keys);
}

}  // namespace tavrin::kb
