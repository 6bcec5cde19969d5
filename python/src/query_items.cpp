// What the Scorer's calls share for their arguments: words or entries.
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "scorer_calls.h"

namespace py = pybind11;

namespace tavrin::python {

std::string PosArgument(const std::optional<std::string>& pos) {
  // None and an empty string come out the same, as no part of speech.
  return pos ? *pos : std::string();
}

WordOrEntry WordOrEntryOf(py::handle item, const char* what) {
  if (py::isinstance<py::str>(item)) return item.cast<std::string>();
  // A bool is an int in Python, so without this test True would mean entry 1. PyIndex_Check lets
  // numpy integers through as well.
  if (py::isinstance<py::bool_>(item) || !PyIndex_Check(item.ptr())) {
    throw py::type_error(std::string(what) +
                         ": expected a word (str) or an entry number (int), "
                         "found " + py::repr(item).cast<std::string>());
  }
  int overflow = 0;
  const long long number = IntegerOf(item, &overflow);
  // A number beyond a long long cannot be an entry, so it fails here without the knowledge base.
  // One that fits, even a negative one, is passed on and judged by CheckedEntry.
  if (overflow != 0) {
    throw py::index_error(std::string(what) + ": entry " +
                          py::repr(item).cast<std::string>() +
                          " does not exist");
  }
  return number;
}

long long IntegerOf(py::handle integer, int* overflow) {
  const py::object index =
      py::reinterpret_steal<py::object>(PyNumber_Index(integer.ptr()));
  if (!index) throw py::error_already_set();
  const long long value = PyLong_AsLongLongAndOverflow(index.ptr(), overflow);
  // -1 is both a valid value and the error mark of the conversion, so only a pending exception
  // tells them apart.
  if (value == -1 && *overflow == 0 && PyErr_Occurred()) {
    throw py::error_already_set();
  }
  return value;
}

// A word may give several senses; an entry number gives exactly one, and `pos` plays no part in
// it.
std::vector<TAVRIN_ULONG> SensesOfItem(const KnowledgeBase& kb,
                                       const WordOrEntry& item,
                                       const std::string& pos) {
  if (const std::string* word = std::get_if<std::string>(&item)) {
    return kb.SensesOf(*word, pos);
  }
  return {kb.CheckedEntry(std::get<long long>(item))};
}

}  // namespace tavrin::python
