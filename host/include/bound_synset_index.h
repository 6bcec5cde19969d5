// bound_synset_index.h - the synset index of one knowledge-base file, bound
// to it by name and by content.
//
// The index of "dir/wordnet.kb" is "dir/wordnet.kb.synset.idx", beside a
// small text file "dir/wordnet.kb.synset.idx.sum" that records the entry
// count, a checksum of what the index is made of (the knowledge base's
// synonym groups and pairs) and a checksum of the index bytes. When the
// knowledge base's directory cannot be written, both live in the user's
// cache directory instead ($XDG_CACHE_HOME/tavrin, else ~/.cache/tavrin),
// under a name made of the knowledge base's absolute path. An index is used
// only when its record matches the loaded knowledge base and its own bytes,
// so an index of another file, of an older version of the file or one cut
// short is never read.
//
// The similarity library reads "Tavrin_Synset.idx" from the current
// directory only: LoadBoundSynsetIndex copies the checked bytes under that
// name into a private temporary directory, makes it current for the load,
// and returns to the previous directory.
#ifndef TAVRIN_HOST_BOUND_SYNSET_INDEX_H_
#define TAVRIN_HOST_BOUND_SYNSET_INDEX_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "tavrin_status.h"

namespace tavrin::host {

// Where the index of `kb_path` lives: beside the file, and in the cache.
struct SynsetIndexPlaces {
  std::string beside;  // "<kb>.synset.idx"
  std::string cache;   // empty when no cache directory is known
};
// `cache_dir` overrides the XDG rule (tests); empty for the rule.
SynsetIndexPlaces SynsetIndexPlacesFor(const std::string& kb_path,
                                       const std::string& cache_dir = "");

// Whether `kb_path` lies in a source tree: a directory above it holds
// ".git". An index is never written there (it would show up as an untracked
// file of the checkout); the cache takes it instead.
bool InSourceTree(const std::string& kb_path);

// The checksum of what the index of the loaded knowledge base holds: its
// entry count, synonym groups, antonym and converse pairs.
std::uint64_t SynsetContentChecksum();

// How an index file stands against the loaded knowledge base.
struct SynsetIndexCheck {
  bool usable = false;
  std::string state;  // "present", "missing", "stale: ..." for messages
  std::vector<unsigned char> bytes;  // the checked index, when usable
};
SynsetIndexCheck CheckSynsetIndex(const std::string& index_path);

// Writes the index and its record for the loaded knowledge base: beside it
// when that directory takes the files and is not in a source tree, else into
// the cache. `*written` is
// the index's path. Warnings of the index builder go to `warnings`.
Status WriteBoundSynsetIndex(const std::string& kb_path,
                             const std::string& cache_dir,
                             std::string* written,
                             std::vector<std::string>* warnings);

struct SynsetIndexLoad {
  std::string path;        // the index used ("" when built for this run)
  std::string rebuilt;     // why it was rebuilt ("missing", "stale: ...")
  std::string not_stored;  // why a rebuilt index could not be kept
};
// Loads the index of `kb_path` into `api`: the first usable one of the two
// places; when there is none, it is rebuilt and stored (as
// WriteBoundSynsetIndex), or, when neither place takes it, built for this
// load only. `report` says which.
Status LoadBoundSynsetIndex(const std::string& kb_path,
                            const std::string& cache_dir, CTAVRIN_WS_API* api,
                            SynsetIndexLoad* report);

// The index `LoadBoundSynsetIndex` would use (beside the file, or in the
// cache), or the one it would rebuild, and how it stands ("present",
// "missing", "stale: ..."): for `info` and the like.
struct SynsetIndexInfo {
  std::string path;
  std::string state;
};
SynsetIndexInfo BoundSynsetIndexInfo(const std::string& kb_path,
                                     const std::string& cache_dir = "");

// Loads the index as LoadBoundSynsetIndex does, but never builds one: a
// missing or stale index is refused with a message that says so and how to
// build it ("... build it with 'tavrin-ws index'"), for hosts that build
// the index only when asked.
Status LoadCheckedSynsetIndex(const std::string& kb_path,
                              const std::string& cache_dir,
                              CTAVRIN_WS_API* api);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_BOUND_SYNSET_INDEX_H_
