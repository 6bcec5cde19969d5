/*
 * Locates, checks and loads the synset index beside a knowledge base, and finds related senses in
 * two lists. The index loader takes no path, so the process enters the index's directory for the
 * call and then returns. The knowledge base must be loaded first, because the expected index size
 * is worked out from its entry count.
 */
#include "synset_index_file.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "word_lookup.h"

namespace fs = std::filesystem;

namespace tavrin::host {
namespace {

// Three tables of one 32-bit value per entry.
std::uintmax_t ExpectedIndexSize() { return std::uintmax_t{12} * EntryCount(); }

// A bare file name has an empty parent path, which cannot be entered as a directory, so it becomes
// ".".
fs::path DirectoryOf(const std::string& kb_path) {
  fs::path dir = fs::path(kb_path).parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

// Whether the file at `index` has the size of an index of the loaded
// knowledge base; the message says what is wrong otherwise.
Status CheckIndexFile(const fs::path& index) {
  std::error_code error;
  if (!fs::is_regular_file(index, error)) {
    return Status::Error("no synset index at '" + index.string() +
                         "'; build it with 'tavrin-ws index'");
  }
  const std::uintmax_t size = fs::file_size(index, error);
  if (error) {
    return Status::Error("cannot read '" + index.string() +
                         "': " + error.message());
  }
  // With 1000 entries loaded the file must have exactly 12000 bytes.
  if (size != ExpectedIndexSize()) {
    return Status::Error(
        "synset index '" + index.string() + "' has " + std::to_string(size) +
        " bytes, expected " + std::to_string(ExpectedIndexSize()) +
        " for this knowledge base; rebuild it with 'tavrin-ws index'");
  }
  return Status::Ok();
}

}  // namespace

std::string SynsetIndexPathFor(const std::string& kb_path) {
  return (fs::path(kb_path).parent_path() / kSynsetIndexName).string();
}

// Makes the same tests as CheckIndexFile but answers with a short state for display and loads
// nothing.
std::string SynsetIndexState(const std::string& kb_path) {
  const fs::path index = SynsetIndexPathFor(kb_path);
  std::error_code error;
  if (!fs::is_regular_file(index, error)) return "missing";
  const std::uintmax_t size = fs::file_size(index, error);
  if (error) return "unreadable";
  if (size != ExpectedIndexSize()) {
    return "stale (" + std::to_string(size) + " bytes, expected " +
           std::to_string(ExpectedIndexSize()) + ")";
  }
  return "present";
}

Status LoadSynsetIndexBeside(const std::string& kb_path, CTAVRIN_WS_API* api) {
  const fs::path dir = DirectoryOf(kb_path);
  const fs::path index = SynsetIndexPathFor(kb_path);
  // Checked before loading because the loader only answers true or false, while this gives a
  // message that names the cause.
  Status checked = CheckIndexFile(index);
  if (!checked.ok) return checked;

  bool loaded = false;
  Status entered = InitialSynsetIdxIn(dir.string(), api, &loaded);
  if (!entered.ok) return entered;
  if (!loaded) {
    return Status::Error("cannot load the synset index '" + index.string() +
                         "'");
  }
  return Status::Ok();
}

// The current directory belongs to the whole process, so no other thread should be using relative
// paths during this call. The status covers the directory changes only; the loader's own answer
// goes to *loaded.
Status InitialSynsetIdxIn(const std::string& dir, CTAVRIN_WS_API* api,
                          bool* loaded) {
  std::error_code error;
  const fs::path previous = fs::current_path(error);
  if (error) {
    return Status::Error("cannot tell the current directory: " +
                         error.message());
  }
  fs::current_path(dir, error);
  if (error) {
    return Status::Error("cannot enter '" + dir +
                         "' to load its synset index: " + error.message());
  }
  *loaded = api->Initial_SynsetIdx();
  // Done whether or not the load succeeded, so that relative paths keep their meaning for the
  // caller.
  fs::current_path(previous, error);
  if (error) {
    return Status::Error("cannot return to '" + previous.string() +
                         "': " + error.message());
  }
  return Status::Ok();
}

// Pairs are tried in list order, all of second for each sense of first, so the earliest sense of
// first that has a match wins. An empty list gives no pair.
std::optional<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>> FirstRelatedSenses(
    CTAVRIN_WS_API& api, const std::vector<TAVRIN_ULONG>& first,
    const std::vector<TAVRIN_ULONG>& second, unsigned short relation) {
  for (TAVRIN_ULONG a : first) {
    for (TAVRIN_ULONG b : second) {
      if (api.Judge_Relation(a, b, relation)) return std::make_pair(a, b);
    }
  }
  return std::nullopt;
}

}  // namespace tavrin::host
