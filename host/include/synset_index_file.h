// synset_index_file.h - the synset index that lives beside a knowledge-base
// file, and the relations of two words through it.
//
// The earlier, unbound form: one "Tavrin_Synset.idx" per directory, checked
// by its size alone. tavrin-ws and the Python package use the index bound to
// its knowledge base (bound_synset_index.h); these calls stay for hosts
// that keep such a file. InitialSynsetIdxIn and FirstRelatedSenses serve
// both.
//
// The similarity library reads "Tavrin_Synset.idx" from the current
// directory only, so the index is written into the knowledge base's directory
// and loaded from there by making that directory current for the duration of
// the load.
#ifndef TAVRIN_HOST_SYNSET_INDEX_FILE_H_
#define TAVRIN_HOST_SYNSET_INDEX_FILE_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "tavrin_status.h"

namespace tavrin::host {

// The name the similarity library reads.
constexpr char kSynsetIndexName[] = "Tavrin_Synset.idx";

// <directory of kb_path>/Tavrin_Synset.idx
std::string SynsetIndexPathFor(const std::string& kb_path);

// Whether the index beside kb_path fits the loaded knowledge base: "present",
// "missing", or "stale (N bytes, expected M)".
std::string SynsetIndexState(const std::string& kb_path);

// Loads the index beside kb_path into `api`. Fails with a message when the
// file is missing, its size does not match the loaded knowledge base (an
// index left from another version of the file), the directory cannot be
// entered, or the previous current directory cannot be restored.
Status LoadSynsetIndexBeside(const std::string& kb_path, CTAVRIN_WS_API* api);

// Runs the library's Initial_SynsetIdx with `dir` as the current directory
// (the only place it reads "Tavrin_Synset.idx" from) and returns to the
// previous one; *loaded is the library's answer. Fails when the directory
// cannot be entered, or the previous one cannot be told or restored (later
// relative paths would resolve against the wrong directory).
Status InitialSynsetIdxIn(const std::string& dir, CTAVRIN_WS_API* api,
                          bool* loaded);

// The first pair of senses, first word's senses outer, that `api` (with its
// index loaded) judges to stand in `relation` (REL_SYNSET, REL_PAIR_A or
// REL_PAIR_B); nullopt when none does.
std::optional<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>> FirstRelatedSenses(
    CTAVRIN_WS_API& api, const std::vector<TAVRIN_ULONG>& first,
    const std::vector<TAVRIN_ULONG>& second, unsigned short relation);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_SYNSET_INDEX_FILE_H_
