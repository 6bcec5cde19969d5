/*
 * Turns Python arguments into plain C++ values and raises the matching Python exception for input
 * of the wrong type or range. Word pairs end up in one text buffer with offsets into it, entry
 * numbers in a flat vector with the array's shape beside it, and the small options in integers,
 * optionals and strings. Results are copies that hold no reference to the Python objects they came
 * from, but the conversions themselves call the Python C API and so need the GIL. The checks here
 * need no knowledge base: an entry number that passes may still lie beyond the loaded file's last
 * entry.
 */
#include "py_input.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace py = pybind11;

namespace tavrin::python {
namespace {

constexpr long long kMaxThreads = 1024;

// The view points into a buffer cached inside the str object, so it is valid only while that
// object lives. Text that has no UTF-8 form, such as a lone surrogate, raises UnicodeEncodeError.
std::string_view Utf8Of(PyObject* text) {
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(text, &size);
  if (data == nullptr) throw py::error_already_set();
  return {data, static_cast<std::size_t>(size)};
}

[[noreturn]] void NotAPair(std::size_t index, py::handle item) {
  // A word where a pair should be: most often one pair passed alone.
  throw py::type_error(
      "pair " + std::to_string(index) +
      ": expected two words (str, str), found " +
      py::repr(item).cast<std::string>() +
      (PyUnicode_Check(item.ptr())
           ? " (pairs are taken as an iterable of pairs: for one pair, pass "
             "a list of it, [('car', 'bus')])"
           : ""));
}

// Widens any integer array to 64 bits first, so that one range check serves every width. The
// c_style flag also lays strided or Fortran-ordered input out row by row, which makes the index in
// the error a flat one: row 1, column 2 of a 2 by 3 array is reported as [5].
template <typename Integer>
void CopyChecked(const py::array& array, const char* name,
                 std::vector<TAVRIN_ULONG>* values) {
  const auto typed =
      py::array_t<Integer, py::array::c_style | py::array::forcecast>::ensure(
          array);
  if (!typed) throw py::error_already_set();
  const Integer* data = typed.data();
  const std::size_t count = static_cast<std::size_t>(typed.size());
  values->resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Integer value = data[i];
    // The sign is tested before the cast to unsigned, since -1 would otherwise turn into a huge
    // positive number and the message would depend on the width of the types.
    if (value < 0 ||
        static_cast<std::uint64_t>(value) >
            std::numeric_limits<TAVRIN_ULONG>::max()) {
      throw py::index_error(std::string(name) + "[" + std::to_string(i) +
                            "] = " + std::to_string(value) +
                            " is not an entry number");
    }
    (*values)[i] = static_cast<TAVRIN_ULONG>(value);
  }
}

}  // namespace

WordPairs WordPairs::From(py::handle iterable) {
  // A str is an iterable of its letters, which no caller means.
  if (PyUnicode_Check(iterable.ptr()) || PyBytes_Check(iterable.ptr())) {
    throw py::type_error(
        "pairs must be an iterable of (word, word) pairs, not " +
        std::string(PyUnicode_Check(iterable.ptr()) ? "a str" : "bytes") +
        ", found " + py::repr(iterable).cast<std::string>());
  }
  // A DataFrame iterates over its column names; its rows are the pairs.
  if (py::hasattr(iterable, "itertuples") && py::hasattr(iterable, "columns")) {
    // Checked here because three columns would otherwise fail only at the first row, with a
    // message about a pair instead of about the frame.
    const std::size_t columns = py::len(iterable.attr("columns"));
    if (columns != 2) {
      throw py::type_error(
          "pairs: a DataFrame is taken as its rows of two words, found " +
          std::to_string(columns) +
          " columns (pass the two columns of words: df[['first', 'second']])");
    }
    // With no index and no name, itertuples yields plain tuples of two, which take the first
    // branch of the loop below. The recursion goes one level deep, as that iterator has no columns
    // attribute.
    return From(iterable.attr("itertuples")(py::arg("index") = false,
                                            py::arg("name") = py::none()));
  }
  WordPairs pairs;
  py::iterator it = py::iter(iterable);
  std::size_t index = 0;
  for (py::handle item : it) {
    // Borrowed references: the item, or `held` for other sequences, keeps both words alive until
    // their text is appended. A str of two letters is kept out of the general sequence branch, or
    // "ab" would be read as the pair "a", "b"; two bytes do enter it, become ints and fail the str
    // check.
    PyObject* words[2] = {nullptr, nullptr};
    py::object held;
    if (PyTuple_Check(item.ptr()) && PyTuple_GET_SIZE(item.ptr()) == 2) {
      words[0] = PyTuple_GET_ITEM(item.ptr(), 0);
      words[1] = PyTuple_GET_ITEM(item.ptr(), 1);
    } else if (PyList_Check(item.ptr()) && PyList_GET_SIZE(item.ptr()) == 2) {
      words[0] = PyList_GET_ITEM(item.ptr(), 0);
      words[1] = PyList_GET_ITEM(item.ptr(), 1);
    } else if (PySequence_Check(item.ptr()) && !PyUnicode_Check(item.ptr()) &&
               PySequence_Size(item.ptr()) == 2) {
      // A numpy row, a pandas row and the like; kept alive until copied.
      held = py::reinterpret_steal<py::object>(
          PySequence_Fast(item.ptr(), "a pair"));
      if (!held) throw py::error_already_set();
      words[0] = PySequence_Fast_GET_ITEM(held.ptr(), 0);
      words[1] = PySequence_Fast_GET_ITEM(held.ptr(), 1);
    } else {
      // The pending error has to go before NotAPair calls repr, which must not run with an
      // exception set.
      PyErr_Clear();  // PySequence_Size of an unsized object
      NotAPair(index, item);
    }
    if (!PyUnicode_Check(words[0]) || !PyUnicode_Check(words[1])) {
      NotAPair(index, item);
    }
    const std::string_view first = Utf8Of(words[0]);
    const std::string_view second = Utf8Of(words[1]);
    // Offsets, not pointers, because text_ may move as it grows. They are taken before the
    // appends: ("car", "bus") as the first pair gives {0, 3, 3, 3}, and ("cat", "dog") after it
    // {6, 3, 9, 3}. Sizes count UTF-8 bytes, not characters.
    pairs.spans_.push_back({pairs.text_.size(), first.size(),
                            pairs.text_.size() + first.size(), second.size()});
    pairs.text_.append(first);
    pairs.text_.append(second);
    ++index;
  }
  return pairs;
}

// Needs i < size(), which is not checked. The two views point into text_, so they must not outlive
// this object.
host::WordPairView WordPairs::At(std::size_t i) const {
  const Span& span = spans_[i];
  const std::string_view text(text_);
  host::WordPairView pair;
  pair.first = text.substr(span.first, span.first_size);
  pair.second = text.substr(span.second, span.second_size);
  return pair;
}

// Picks a path by the array's dtype kind. A bool or float array with values in it is refused
// rather than converted, so 1.0 does not pass as entry 1.
EntryNumbers EntryNumbersFrom(py::handle array_like, const char* name) {
  const py::array array = py::array::ensure(array_like);
  if (!array) {
    throw py::type_error(std::string(name) +
                         ": expected an array of entry numbers");
  }
  EntryNumbers numbers;
  // A single number has no dimensions: its shape is empty while values holds one element.
  numbers.shape.assign(array.shape(), array.shape() + array.ndim());
  const char kind = array.dtype().kind();
  if (kind == 'u' && array.itemsize() == sizeof(TAVRIN_ULONG) &&
      (array.flags() & py::array::c_style)) {
    // Entry numbers already: copied as they are.
    const auto* data = static_cast<const TAVRIN_ULONG*>(array.data());
    numbers.values.assign(data, data + array.size());
  } else if (kind == 'u') {
    CopyChecked<std::uint64_t>(array, name, &numbers.values);
  } else if (kind == 'i') {
    CopyChecked<std::int64_t>(array, name, &numbers.values);
  } else if (array.size() == 0) {
    // numpy.asarray([]) is a float array; an empty list is still no entries.
  } else {
    throw py::type_error(std::string(name) +
                         ": expected integer entry numbers, found an array "
                         "of dtype " +
                         py::str(array.dtype()).cast<std::string>());
  }
  return numbers;
}

unsigned ThreadCount(long long threads) {
  // Tested as a long long, before the narrowing cast: -1 would otherwise become 4294967295 threads
  // where unsigned has 32 bits.
  if (threads < 0 || threads > kMaxThreads) {
    throw py::value_error("threads must be 0 (one per hardware thread) or 1 "
                          "to " + std::to_string(kMaxThreads) + ", not " +
                          std::to_string(threads));
  }
  return static_cast<unsigned>(threads);
}

std::optional<WordLanguage> LanguageArgument(
    const std::optional<std::string>& lang) {
  // None and an unrecognised text both lack a language but are kept apart: the first means no
  // restriction, the second throws, so a misspelt code does not silently widen the search to every
  // language.
  if (!lang) return std::nullopt;
  const std::optional<WordLanguage> language = ParseWordLanguage(*lang);
  if (!language) {
    throw py::value_error("lang must be 'zh' or 'en', not " +
                          py::repr(py::str(*lang)).cast<std::string>());
  }
  return language;
}

std::string PathText(py::handle path) {
  // PyOS_FSPath returns a new reference, to the str itself or to what __fspath__ gave. That may be
  // bytes, which is refused below. The text is copied out on return because `text` is released
  // there.
  const py::object text =
      py::reinterpret_steal<py::object>(PyOS_FSPath(path.ptr()));
  if (!text) throw py::error_already_set();
  if (!PyUnicode_Check(text.ptr())) {
    throw py::type_error("expected a path as str or os.PathLike of str");
  }
  return std::string(Utf8Of(text.ptr()));
}

}  // namespace tavrin::python
