/*
 * Makes the package's three C++ exception structs into Python exception classes on the module, so
 * that one thrown from bound code arrives as its own class and not as the RuntimeError pybind11
 * gives for std::runtime_error.
 */
#include "errors.h"

namespace tavrin::python {

void RegisterErrors(pybind11::module_& module) {
  pybind11::register_exception<KnowledgeBaseError>(module,
                                                   "KnowledgeBaseError");
  pybind11::register_exception<UnknownWordError>(module, "UnknownWordError",
                                                 PyExc_LookupError);
  pybind11::register_exception<DatasetError>(module, "DatasetError",
                                             PyExc_ValueError);
  // Reads the class back from the module, so this has to follow its registration.
  module.attr("KnowledgeBaseError").attr("__doc__") =
      "A knowledge base or synset index that cannot be loaded, written or "
      "used (the message names file:line:col where the loader does), or a "
      "KnowledgeBase replaced by a later KnowledgeBase.load().";
  module.attr("UnknownWordError").attr("__doc__") =
      "A word that has no entry in the knowledge base.";
  module.attr("DatasetError").attr("__doc__") =
      "A rated dataset that cannot be read (the message names file:line).";
}

}  // namespace tavrin::python
