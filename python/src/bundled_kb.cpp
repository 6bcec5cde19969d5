#include "bundled_kb.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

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

namespace fs = std::filesystem;

namespace tavrin::python {
namespace {

constexpr char kBundledName[] = "tavrin-sample.kb";
constexpr char kKbVariable[] = "TAVRIN_KB";

}  // namespace

std::vector<std::string> BundledKbCandidates(const std::string& package_dir) {
  std::vector<std::string> candidates;
  if (!package_dir.empty()) {
    candidates.push_back(
        (fs::path(package_dir) / TAVRIN_RELATIVE_DATA_DIR / kBundledName)
            .lexically_normal()
            .string());
  }
  for (const char* dir : {TAVRIN_SOURCE_DATA_DIR, TAVRIN_INSTALL_DATA_DIR}) {
    if (*dir != '\0') {
      candidates.push_back((fs::path(dir) / kBundledName).string());
    }
  }
  return candidates;
}

std::string DefaultKbPath(const std::string& package_dir) {
  const char* named = std::getenv(kKbVariable);
  if (named != nullptr && *named != '\0') return named;
  std::string looked;
  for (const std::string& candidate : BundledKbCandidates(package_dir)) {
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate;
    looked += (looked.empty() ? "" : ", ") + candidate;
  }
  throw KnowledgeBaseError(
      std::string("the bundled knowledge base ") + kBundledName +
      " was not found (looked in: " + (looked.empty() ? "nowhere" : looked) +
      "); pass a path to KnowledgeBase.load() or set " + kKbVariable);
}

}  // namespace tavrin::python
