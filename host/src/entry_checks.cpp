/*
 * Puts a range check in front of scoring, relation judging and naming, so that a bad entry number
 * comes back as an error Status instead of reaching those calls. The results are written only
 * after the checks pass, so on failure the caller's output variable keeps its old value.
 */
#include "entry_checks.h"

#include "tavrin_kb.h"
#include "word_lookup.h"

namespace tavrin::host {

Status CheckEntry(TAVRIN_ULONG entry) {
  if (!tavrin::kb::IsLoaded()) {
    return Status::Error("entry " + std::to_string(entry) +
                         " does not exist: no knowledge base is loaded");
  }
  const TAVRIN_ULONG count = EntryCount();
  if (entry < count) return Status::Ok();
  // Handled apart because the message below names count - 1 as the highest entry, which does not
  // exist when count is 0.
  if (count == 0) {
    return Status::Error("entry " + std::to_string(entry) +
                         " does not exist: the knowledge base has no entries");
  }
  return Status::Error("entry " + std::to_string(entry) +
                       " does not exist, expected an entry number from 0 to " +
                       std::to_string(count - 1));
}

Status CheckEntries(const std::vector<TAVRIN_ULONG>& entries) {
  // Stops at the first bad entry, so the message names that one alone; an empty list passes.
  for (TAVRIN_ULONG entry : entries) TAVRIN_RETURN_IF_ERROR(CheckEntry(entry));
  return Status::Ok();
}

Status ScoreEntries(WordScorer& scorer, TAVRIN_ULONG first,
                    TAVRIN_ULONG second, double* score) {
  TAVRIN_RETURN_IF_ERROR(CheckEntry(first));
  TAVRIN_RETURN_IF_ERROR(CheckEntry(second));
  *score = scorer.Score(first, second);
  return Status::Ok();
}

Status JudgeEntries(CTAVRIN_WS_API& api, TAVRIN_ULONG first,
                    TAVRIN_ULONG second, unsigned short relation,
                    bool* related) {
  TAVRIN_RETURN_IF_ERROR(CheckEntry(first));
  TAVRIN_RETURN_IF_ERROR(CheckEntry(second));
  // Codes other than these three are refused before the library is asked.
  if (relation != REL_SYNSET && relation != REL_PAIR_A &&
      relation != REL_PAIR_B) {
    return Status::Error("relation code " + std::to_string(relation) +
                         " is none of REL_SYNSET, REL_PAIR_A and REL_PAIR_B");
  }
  *related = api.Judge_Relation(first, second, relation);
  return Status::Ok();
}

Status NameEntry(TAVRIN_ULONG entry, std::string* name) {
  TAVRIN_RETURN_IF_ERROR(CheckEntry(entry));
  *name = SenseName(entry);
  return Status::Ok();
}

}  // namespace tavrin::host
