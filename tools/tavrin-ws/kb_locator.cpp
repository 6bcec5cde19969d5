#include "kb_locator.h"

#include <filesystem>
#include <system_error>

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
  if (!error && !self.empty()) return self.string();
#endif
  if (argv0 == nullptr || *argv0 == '\0') return "";
  const fs::path given(argv0);
  // A bare name was found through PATH; its directory is unknown here.
  if (!given.has_parent_path()) return "";
  const fs::path absolute = fs::absolute(given, error);
  return error ? "" : absolute.string();
}

std::vector<std::string> BundledKbCandidates(
    const std::string& executable_path) {
  std::vector<std::string> candidates;
  if (!executable_path.empty()) {
    const fs::path dir = fs::path(executable_path).parent_path();
    candidates.push_back((dir / TAVRIN_RELATIVE_DATA_DIR / kBundledKbName)
                             .lexically_normal()
                             .string());
  }
  for (const char* dir : {TAVRIN_SOURCE_DATA_DIR, TAVRIN_INSTALL_DATA_DIR}) {
    if (*dir != '\0') {
      candidates.push_back((fs::path(dir) / kBundledKbName).string());
    }
  }
  return candidates;
}

Status ResolveKbPath(const std::optional<std::string>& kb_option,
                     const std::optional<std::string>& kb_variable,
                     const std::vector<std::string>& bundled_candidates,
                     std::string* path) {
  if (kb_option) {
    *path = *kb_option;
    return Status::Ok();
  }
  if (kb_variable && !kb_variable->empty()) {
    *path = *kb_variable;
    return Status::Ok();
  }
  std::string looked;
  for (const std::string& candidate : bundled_candidates) {
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) {
      *path = candidate;
      return Status::Ok();
    }
    looked += (looked.empty() ? "" : ", ") + candidate;
  }
  return Status::Error("the bundled knowledge base " +
                       std::string(kBundledKbName) + " was not found (looked " +
                       "in: " + (looked.empty() ? "nowhere" : looked) +
                       "); name one with --kb FILE or " + kKbVariable);
}

}  // namespace tavrin::tools::ws
