// bundled_kb.h - which file KnowledgeBase.load() reads when given none.
#ifndef TAVRIN_PYTHON_BUNDLED_KB_H_
#define TAVRIN_PYTHON_BUNDLED_KB_H_

#include <string>
#include <vector>

namespace tavrin::python {

// Where the bundled tavrin-sample.kb may be, most specific first, as for
// the program: beside the installed package (the relative path from its
// directory to the install's data directory, so a moved prefix still finds
// it), in the source tree the module was built from, in the configured
// prefix's data directory.
std::vector<std::string> BundledKbCandidates(const std::string& package_dir);

// The file named by the environment variable TAVRIN_KB when it is set and
// not empty, else the first of the candidates that exists. Throws
// KnowledgeBaseError listing where it looked when there is none.
std::string DefaultKbPath(const std::string& package_dir);

}  // namespace tavrin::python

#endif  // TAVRIN_PYTHON_BUNDLED_KB_H_
