// Bounds for walking the node slots of a definition record.
#ifndef TAVRIN_SRC_SCORING_RECORD_BOUNDS_H_
#define TAVRIN_SRC_SCORING_RECORD_BOUNDS_H_

#include "Tavrin_Def.h"

namespace tavrin_ws {

// The number of slots that may be read: NodeNum, but never more than the
// record holds. Records from a well-behaved library never exceed the slots;
// the cap keeps a corrupted count from walking off the end of the record.
inline int ReadableNodes(const S_DEF& def) {
  return def.NodeNum < DEF_MAX_NODES ? def.NodeNum : DEF_MAX_NODES;
}

}  // namespace tavrin_ws

#endif  // TAVRIN_SRC_SCORING_RECORD_BOUNDS_H_
