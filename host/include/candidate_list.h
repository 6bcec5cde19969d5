// candidate_list.h - a list of candidate words, one a line, as
// `tavrin-ws neighbors --candidates FILE` reads it.
#ifndef TAVRIN_HOST_CANDIDATE_LIST_H_
#define TAVRIN_HOST_CANDIDATE_LIST_H_

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "tavrin_status.h"

namespace tavrin::host {

struct CandidateList {
  // The senses of every word found, in the order of the lines, each word's
  // in file order.
  std::vector<TAVRIN_ULONG> entries;
  std::size_t words = 0;    // lines that hold a word
  std::size_t unknown = 0;  // of them, words with no sense
};

// Reads `in` to its end: each line that holds more than spaces, tabs and a
// CR is one word, typed as FindTypedSenses reads it with `pos` (empty for
// any). Fails only when the stream fails, with a message naming `name`.
Status ReadCandidateList(std::istream& in, const std::string& name,
                         std::string_view pos, CandidateList* list);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_CANDIDATE_LIST_H_
