// synset_index_file.h - the synset index that lives beside a knowledge-base
// file.
//
// The similarity library reads "Tavrin_Synset.idx" from the current
// directory only, so the index is written into the knowledge base's directory
// and loaded from there by making that directory current for the duration of
// the load.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_SYNSET_INDEX_FILE_H_
#define TAVRIN_TOOLS_TAVRIN_WS_SYNSET_INDEX_FILE_H_

#include <string>

#include "Tavrin_WS_Api.h"
#include "status.h"

namespace tavrin::cli {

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

}  // namespace tavrin::cli

#endif  // TAVRIN_TOOLS_TAVRIN_WS_SYNSET_INDEX_FILE_H_
