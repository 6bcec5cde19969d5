// The library's tree matching member: the count of tree_match.h into the
// object's match counter.
#include "tree_match.h"

#include "Tavrin_WS_Api.h"

void CTAVRIN_WS_API::Def_Compare(const S_DEF* left, const S_DEF* right,
                                 int left_start, int right_start) {
  tavrin_ws::CountAgreeingNodes(*left, *right, left_start, right_start,
                                MatchNum);
}
