/*
 * Finds the knowledge-base file in three steps: the program's own path, the candidate places
 * derived from it, and the choice among option, environment variable and candidates. Each step
 * takes the result of the one before as a plain argument, so ResolveKbPath() does not read the
 * environment itself.
 */
#include "kb_locator.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

// Set by the build; the fallbacks keep the file compilable on its own.
#ifndef TAVRIN_RELATIVE_DATA_DIR
#define TAVRIN_RELATIVE_DATA_DIR "../share/tavrin"
#endif
#ifndef TAVRIN_SOURCE_DATA_DIR
#define TAVRIN_SOURCE_DATA_DIR ""
#endif
#ifndef TAVRIN_INSTALL_DATA_DIR
#define TAVRIN_INSTALL_DATA_DIR ""
#endif

namespace tavrin::tools::ws {

std::string ExecutablePath(const char* argv0) {
  std::error_code error;
#if defined(__linux__)
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  // A failed read is not an error here; the search goes on with argv[0].
  if (!error && !self.empty()) return self.string();
#endif
  if (argv0 == nullptr || *argv0 == '\0') return "";
  const fs::path given(argv0);
  // A bare name was found through PATH; its directory is unknown here.
  if (!given.has_parent_path()) return "";
  // A relative path is completed from the current directory, so this must run before the program
  // changes it.
  const fs::path absolute = fs::absolute(given, error);
  return error ? "" : absolute.string();
}

std::vector<std::string> BundledKbCandidates(
    const std::string& executable_path) {
  return host::BundledKbCandidates(
      executable_path.empty() ? std::string()
                              : fs::path(executable_path).parent_path().string(),
      TAVRIN_RELATIVE_DATA_DIR, TAVRIN_SOURCE_DATA_DIR,
      TAVRIN_INSTALL_DATA_DIR);
}

Status ResolveKbPath(const std::optional<std::string>& kb_option,
                     const std::optional<std::string>& kb_variable,
                     const std::vector<std::string>& bundled_candidates,
                     std::string* path) {
  // An empty --kb value still counts as given, while an empty variable is passed over.
  if (kb_option) {
    *path = *kb_option;
    return Status::Ok();
  }
  if (kb_variable && !kb_variable->empty()) {
    *path = *kb_variable;
    return Status::Ok();
  }
  std::string looked;
  // `looked` collects the places tried, for the error message below.
  std::string found = host::FirstBundledKb(bundled_candidates, &looked);
  if (!found.empty()) {
    *path = std::move(found);
    return Status::Ok();
  }
  return Status::Error("the bundled knowledge base " +
                       std::string(kBundledKbName) + " was not found (looked " +
                       "in: " + looked +
                       "); name one with --kb FILE or " + kKbVariable);
}

}  // namespace tavrin::tools::ws
