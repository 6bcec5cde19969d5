// relatedness_format.h - the lines `sim --explain --measure relatedness`
// prints after a sense pair's similarity terms: what raised it.
#ifndef TAVRIN_TOOLS_TAVRIN_WS_RELATEDNESS_FORMAT_H_
#define TAVRIN_TOOLS_TAVRIN_WS_RELATEDNESS_FORMAT_H_

#include <ostream>

#include "relatedness.h"

namespace tavrin::tools::ws {

// One KEY<TAB>VALUE<TAB>WHY line per term that raised the pair (link,
// bridge, mention, gloss overlap, topic), then "raised" and "relatedness",
// the larger of the similarity and the raise, times `rank_factor` as the
// sense rule applies it.
void WriteRelatedness(const host::RelatednessTerms& terms, double rank_factor,
                      std::ostream& out);

}  // namespace tavrin::tools::ws

#endif  // TAVRIN_TOOLS_TAVRIN_WS_RELATEDNESS_FORMAT_H_
