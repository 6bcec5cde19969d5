// bundled_kb_search.h - where a front end looks for the bundled sample knowledge
// base when it is given none: the program and the Python package look in
// the same three places and say alike where they looked.
#ifndef TAVRIN_HOST_BASE_BUNDLED_KB_SEARCH_H_
#define TAVRIN_HOST_BASE_BUNDLED_KB_SEARCH_H_

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::host {

// File name of the bundled knowledge base.
constexpr char kBundledKbName[] = "tavrin-sample.kb";
// Environment variable naming a knowledge base.
constexpr char kKbVariable[] = "TAVRIN_KB";

// The candidates, most specific first: `own_dir` (the front end's own
// directory: the program's, the package's) joined with the relative path
// from there to the install's data directory, so that a moved install
// still finds its data; then the source tree's data directory and the
// configured prefix's. An empty `own_dir` or directory is left out.
std::vector<std::string> BundledKbCandidates(
    const std::string& own_dir, std::string_view relative_data_dir,
    std::string_view source_data_dir, std::string_view install_data_dir);

// The first candidate that is a regular file; empty when none is, with
// `*looked` listing them all ("nowhere" for none).
std::string FirstBundledKb(const std::vector<std::string>& candidates,
                           std::string* looked);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_BASE_BUNDLED_KB_SEARCH_H_
