// entry_checks.h - entry numbers that come from a host's caller (a script
// handing numbers to a Python or Dask host, say) rather than from SensesOf.
//
// The similarity library does not range-check entry numbers: an entry the
// knowledge base does not have scores 0.875 against any other, before a load
// as after one. So every entry point of ours that takes entry numbers from
// outside checks them here first and refuses the call with a message.
//
//   double score;
//   TAVRIN_RETURN_IF_ERROR(ScoreEntries(scorer, a, b, &score));
#ifndef TAVRIN_HOST_ENTRY_CHECKS_H_
#define TAVRIN_HOST_ENTRY_CHECKS_H_

#include <string>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "tavrin_status.h"
#include "word_scorer.h"

namespace tavrin::host {

// Ok when the loaded knowledge base has `entry`; otherwise "entry 16 does
// not exist, expected an entry number from 0 to 15", or that no knowledge
// base is loaded.
Status CheckEntry(TAVRIN_ULONG entry);
Status CheckEntries(const std::vector<TAVRIN_ULONG>& entries);

// The checked forms of the entry points that take entry numbers: the score
// of two entries, whether they stand in a relation of the synset index
// (REL_SYNSET, REL_PAIR_A, REL_PAIR_B; `api` has loaded the index), and the
// "word@n" name of an entry. Nothing is computed for a refused number.
Status ScoreEntries(WordScorer& scorer, TAVRIN_ULONG first,
                    TAVRIN_ULONG second, double* score);
Status JudgeEntries(CTAVRIN_WS_API& api, TAVRIN_ULONG first,
                    TAVRIN_ULONG second, unsigned short relation,
                    bool* related);
Status NameEntry(TAVRIN_ULONG entry, std::string* name);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_ENTRY_CHECKS_H_
