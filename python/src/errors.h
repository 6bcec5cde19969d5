// errors.h - the failures the package reports, as C++ exceptions that the
// module turns into its Python exception classes.
#ifndef TAVRIN_PYTHON_ERRORS_H_
#define TAVRIN_PYTHON_ERRORS_H_

#include <pybind11/pybind11.h>

#include <stdexcept>

namespace tavrin::python {

// tavrin.KnowledgeBaseError: a knowledge base or synset index that cannot
// be loaded, written or used (the message names file, line and column
// where the loader says so), or a KnowledgeBase replaced by a later load.
struct KnowledgeBaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// tavrin.UnknownWordError (a LookupError): a word with no entry.
struct UnknownWordError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// tavrin.DatasetError (a ValueError): a rated dataset that cannot be read.
struct DatasetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void RegisterErrors(pybind11::module_& module);

}  // namespace tavrin::python

#endif  // TAVRIN_PYTHON_ERRORS_H_
