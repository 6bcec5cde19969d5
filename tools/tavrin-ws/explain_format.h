// explain_format.h - the lines `sim --explain` prints for one sense pair.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_EXPLAIN_FORMAT_H_
#define TAVRIN_TOOLS_TAVRIN_WS_EXPLAIN_FORMAT_H_

#include <ostream>

#include "score_explanation.h"


namespace tavrin::tools::ws {

// Writes one KEY<TAB>VALUE... line per fact and term of `e`, ending with
// "total", which is `rule_factor` times e.Total() (1 unless the sense rule
// lowered the pair: by its ranks under `ranked`, `ranks` being the two
// senses' ranks, or by its senses' uses under `weighted`).
void WriteExplanation(const host::ScoreExplanation& e, double rule_factor,
                      const int (&ranks)[2], bool by_uses, std::ostream& out);

}  // namespace tavrin::tools::ws

#endif  // TAVRIN_TOOLS_TAVRIN_WS_EXPLAIN_FORMAT_H_
