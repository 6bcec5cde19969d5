// What the Scorer's calls share for their arguments: words or entries.
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "scorer_calls.h"

namespace py = pybind11;

namespace tavrin::python {

std::string PosArgument(const std::optional<std::string>& pos) {
  return pos ? *pos : std::string();
}

// A str is tested first and becomes a word even if it holds digits, so "12" is looked up and 12 is
// an entry number.
WordOrEntry WordOrEntryOf(py::handle item, const char* what) {
  if (py::isinstance<py::str>(item)) return item.cast<std::string>();
  // Python's bool is a kind of int, so True would otherwise mean entry 1. The index test also
  // admits integer types such as numpy's and keeps floats out.
  if (py::isinstance<py::bool_>(item) || !PyIndex_Check(item.ptr())) {
    throw py::type_error(std::string(what) +
                         ": expected a word (str) or an entry number (int), "
                         "found " + py::repr(item).cast<std::string>());
  }
  return item.cast<long long>();
}

std::vector<TAVRIN_ULONG> SensesOfItem(const KnowledgeBase& kb,
                                       const WordOrEntry& item,
                                       const std::string& pos) {
  if (const std::string* word = std::get_if<std::string>(&item)) {
    return kb.SensesOf(*word, pos);
  }
  // An entry number stands for itself alone, and pos plays no part in it.
  return {kb.CheckedEntry(std::get<long long>(item))};
}

}  // namespace tavrin::python
