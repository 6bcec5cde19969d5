// Copy assignment: the tables are shared, never duplicated, so a copy keeps
// answering from them after the source reloads.
#include "Tavrin_WS_Api.h"

CTAVRIN_WS_API& CTAVRIN_WS_API::operator=(const CTAVRIN_WS_API& other) {
  MatchNum = other.MatchNum;
  SynsetTab = other.SynsetTab;
  PairTabA = other.PairTabA;
  PairTabB = other.PairTabB;
  return *this;
}
