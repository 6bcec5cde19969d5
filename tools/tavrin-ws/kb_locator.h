// kb_locator.h - which knowledge-base file a run uses.
//
// In order: --kb FILE; the environment variable TAVRIN_KB when it is set and
// not empty; else the bundled knowledge base, looked for
//   1. beside an installed program: <dir of the executable>/../share/tavrin/
//      (the relative path between the install's bin and data directories, so
//      a moved install still finds its data),
//   2. in the source tree the program was built from (<source>/data/), for
//      running straight from a build directory,
//   3. in the data directory of the configured install prefix.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_KB_LOCATOR_H_
#define TAVRIN_TOOLS_TAVRIN_WS_KB_LOCATOR_H_

#include <optional>
#include <string>
#include <vector>

#include "bundled_kb_search.h"
#include "status.h"

namespace tavrin::tools::ws {

using host::kBundledKbName;
using host::kKbVariable;

// The running program's own file (from the system where it can tell, else
// argv[0]); empty when unknown.
std::string ExecutablePath(const char* argv0);

// Where the bundled knowledge base may be, most specific first.
std::vector<std::string> BundledKbCandidates(
    const std::string& executable_path);

// Picks the knowledge-base file as described at the top. A named file is
// taken as it is (loading reports it when it is missing); without one, the
// first of `bundled_candidates` that exists, or an error listing where it
// looked.
Status ResolveKbPath(const std::optional<std::string>& kb_option,
                     const std::optional<std::string>& kb_variable,
                     const std::vector<std::string>& bundled_candidates,
                     std::string* path);

}  // namespace tavrin::tools::ws

#endif  // TAVRIN_TOOLS_TAVRIN_WS_KB_LOCATOR_H_
