/*
 * Turns a list of words, one a line, into the entries of their senses, adding to what `list`
 * already holds.
 */
#include "candidate_list.h"

#include "word_lookup.h"

namespace tavrin::host {

Status ReadCandidateList(std::istream& in, const std::string& name,
                         std::string_view pos, CandidateList* list) {
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    ++list->words;
    const TypedSenses found = FindTypedSenses(line, pos);
    // An unknown word counts in both totals and adds no entries; the read goes on.
    if (found.senses.empty()) ++list->unknown;
    list->entries.insert(list->entries.end(), found.senses.begin(),
                         found.senses.end());
  }
  if (in.bad()) return Status::Error(name + ": read error");
  return Status::Ok();
}

}  // namespace tavrin::host
