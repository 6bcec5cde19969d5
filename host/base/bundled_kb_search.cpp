/*
 * Turns up to three directories into an ordered list of paths, then returns the first that names a
 * regular file.
 */
#include "bundled_kb_search.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tavrin::host {

std::vector<std::string> BundledKbCandidates(
    const std::string& own_dir, std::string_view relative_data_dir,
    std::string_view source_data_dir, std::string_view install_data_dir) {
  std::vector<std::string> candidates;
  if (!own_dir.empty()) {
    // Normalizing folds ".." by text alone, without reading the disk: "/opt/t/bin" and "../share"
    // give "/opt/t/share/tavrin-sample.kb".
    candidates.push_back(
        (fs::path(own_dir) / fs::path(relative_data_dir) / kBundledKbName)
            .lexically_normal()
            .string());
  }
  for (std::string_view dir : {source_data_dir, install_data_dir}) {
    if (!dir.empty()) {
      candidates.push_back((fs::path(dir) / kBundledKbName).string());
    }
  }
  return candidates;
}

std::string FirstBundledKb(const std::vector<std::string>& candidates,
                           std::string* looked) {
  looked->clear();
  for (const std::string& candidate : candidates) {
    // With an error code the test does not throw, so an unreadable path counts as a miss and the
    // search continues.
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate;
    *looked += (looked->empty() ? "" : ", ") + candidate;
  }
  if (looked->empty()) *looked = "nowhere";
  return {};
}

}  // namespace tavrin::host
