// py_input.h - arguments from Python turned into what the word layer takes,
// with the GIL held; the checks that need the knowledge base come later,
// under its lock.
#ifndef TAVRIN_PYTHON_PY_INPUT_H_
#define TAVRIN_PYTHON_PY_INPUT_H_

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Tavrin_Def.h"
#include "word_language.h"
#include "word_pair_scores.h"

namespace tavrin::python {

// Word pairs from an iterable of (word, word) sequences, copied into one
// buffer so that they can be read without the GIL.
class WordPairs {
 public:
  // Throws TypeError naming the first item that is not two str.
  static WordPairs From(pybind11::handle iterable);

  std::size_t size() const { return spans_.size(); }
  host::WordPairView At(std::size_t i) const;

 private:
  struct Span {
    std::size_t first, first_size, second, second_size;
  };
  std::string text_;
  std::vector<Span> spans_;
};

// The values of an array-like of entry numbers (a numpy array of any
// integer type, or anything numpy.asarray turns into one), and its shape.
// Throws TypeError for a non-integer array and IndexError for a value below
// 0 or above any possible entry number.
struct EntryNumbers {
  std::vector<TAVRIN_ULONG> values;
  std::vector<pybind11::ssize_t> shape;
};
EntryNumbers EntryNumbersFrom(pybind11::handle array_like, const char* name);

// A thread count: 0 for one per hardware thread, else 1 to 1024, as for
// the program's -j; ValueError otherwise.
unsigned ThreadCount(long long threads);

// A lang= argument: None for every language, 'zh' or 'en' for one, as the
// program's --lang; ValueError otherwise.
std::optional<WordLanguage> LanguageArgument(
    const std::optional<std::string>& lang);

// The UTF-8 text of a str or os.PathLike (for paths).
std::string PathText(pybind11::handle path);

}  // namespace tavrin::python

#endif  // TAVRIN_PYTHON_PY_INPUT_H_
