// scorer.h - what a tavrin.Scorer holds: its knowledge base, the tuning and
// the sense rule. Every call makes its own similarity objects (one per
// worker thread for bulk calls), so a Scorer has no state that calls share
// and may be used from several Python threads at once.
#ifndef TAVRIN_PYTHON_SCORER_H_
#define TAVRIN_PYTHON_SCORER_H_

#include <memory>
#include <optional>

#include "knowledge_base.h"
#include "sense_choice.h"
#include "tavrin_tuning.h"

namespace tavrin::python {

struct Scorer {
  std::shared_ptr<const KnowledgeBase> kb;
  Tuning tuning;
  // Unset: each call's default, as in the program (the best over all
  // senses, but ranked senses for neighbours).
  std::optional<host::SenseChoice> senses;

  host::SenseChoice WordSenses() const {
    return senses.value_or(host::SenseChoice{});
  }
  host::SenseChoice NeighbourSenses() const {
    return senses.value_or(host::DefaultNeighborSenses());
  }
};

}  // namespace tavrin::python

#endif  // TAVRIN_PYTHON_SCORER_H_
