// scorer.h - what a tavrin.Scorer holds: its knowledge base, the tuning and
// the sense rule and the measure. Every call makes its own similarity objects (one per
// worker thread for bulk calls), so a Scorer has no state that calls share
// and may be used from several Python threads at once.
#ifndef TAVRIN_PYTHON_SCORER_H_
#define TAVRIN_PYTHON_SCORER_H_

#include <memory>
#include <optional>

#include "knowledge_base.h"
#include "sense_choice.h"
#include "word_scorer.h"
#include "tavrin_tuning.h"

namespace tavrin::python {

struct Scorer {
  std::shared_ptr<const KnowledgeBase> kb;
  Tuning tuning;
  // Unset: each call's default, as in the program (the best over all
  // senses weighed by their uses, and for neighbours ranked instead on a
  // knowledge base without use counts).
  std::optional<host::SenseChoice> senses;
  // What each sense pair's score measures, under any sense rule.
  host::Measure measure = host::Measure::kSimilarity;

  host::SenseChoice WordSenses() const {
    host::SenseChoice choice = senses.value_or(host::SenseChoice{});
    choice.measure = measure;
    return choice;
  }
  host::SenseChoice NeighbourSenses() const {
    host::SenseChoice choice =
        host::NeighbourRule(senses.value_or(host::SenseChoice{}));
    choice.measure = measure;
    return choice;
  }
};

}  // namespace tavrin::python

#endif  // TAVRIN_PYTHON_SCORER_H_
