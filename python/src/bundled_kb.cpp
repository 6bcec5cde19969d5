/*
 * Picks the knowledge base file for a load that names none, taking the environment variable first
 * and then the first existing candidate made from the package directory and three data directories
 * fixed at build time.
 */
#include "bundled_kb.h"

#include <cstdlib>

#include "bundled_kb_search.h"
#include "errors.h"

// Set by the build.
#ifndef TAVRIN_RELATIVE_DATA_DIR
#define TAVRIN_RELATIVE_DATA_DIR "../../../../share/tavrin"
#endif
#ifndef TAVRIN_SOURCE_DATA_DIR
#define TAVRIN_SOURCE_DATA_DIR ""
#endif
#ifndef TAVRIN_INSTALL_DATA_DIR
#define TAVRIN_INSTALL_DATA_DIR ""
#endif

namespace tavrin::python {

std::vector<std::string> BundledKbCandidates(const std::string& package_dir) {
  return host::BundledKbCandidates(package_dir, TAVRIN_RELATIVE_DATA_DIR,
                                   TAVRIN_SOURCE_DATA_DIR,
                                   TAVRIN_INSTALL_DATA_DIR);
}

std::string DefaultKbPath(const std::string& package_dir) {
  const char* named = std::getenv(host::kKbVariable);
  // An empty value counts as unset. A named path is returned without a look at the disk, and the
  // candidates are not tried in its place.
  if (named != nullptr && *named != '\0') return named;
  std::string looked;
  const std::string found =
      host::FirstBundledKb(BundledKbCandidates(package_dir), &looked);
  if (!found.empty()) return found;
  throw KnowledgeBaseError(
      std::string("the bundled knowledge base ") + host::kBundledKbName +
      " was not found (looked in: " + looked +
      "); pass a path to KnowledgeBase.load() or set " + host::kKbVariable);
}

}  // namespace tavrin::python
