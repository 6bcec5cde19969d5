// score_format.h - the one format in which scores are printed.
#ifndef TAVRIN_HOST_BASE_SCORE_FORMAT_H_
#define TAVRIN_HOST_BASE_SCORE_FORMAT_H_

#include <string>

namespace tavrin::host {

// Scores are printed with six decimals: enough to rank by, and the same text
// for the same double whichever thread computed it.
std::string FormatScore(double score);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_BASE_SCORE_FORMAT_H_
