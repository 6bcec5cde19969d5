// sense_choice.h - the rule that makes one word score of the scores of two
// words' senses.
#ifndef TAVRIN_HOST_SENSE_CHOICE_H_
#define TAVRIN_HOST_SENSE_CHOICE_H_

#include "measure.h"

namespace tavrin::host {

// How the senses of two words make one word score. A sense's rank is its
// place among the word's entries of the same part of speech, from 1 (the
// file order of a word's entries is the knowledge base's sense order, the
// commonest first).
enum class SenseRule {
  kMax,     // the best score over every pair of senses
  kFirst,   // the best over pairs of senses of rank 1 (one a part of speech)
  kRanked,  // the best over every pair, each lowered by its ranks
};

struct SenseChoice {
  // The best over all senses ranked the development sets' pairs best
  // (docs/cli.md), so it is the default of sim, pairs and eval; neighbors
  // ranks by default (see DefaultNeighborSenses).
  SenseRule rule = SenseRule::kMax;
  // kRanked: a sense pair's score is multiplied by (1 - decay) once for
  // every rank step below the first of either sense.
  double decay = 0.1;
  // What each sense pair's score measures; the rule above then combines
  // those scores the same way for either measure.
  Measure measure = Measure::kSimilarity;
};

// A neighbour list answers "which words are like this word", which readers
// take to mean its common senses: under kMax every synonym of every rare
// sense ties at the top (a fire-iron before a puppy for "dog"); ranking
// lowers them by their rank and breaks the ties.
inline SenseChoice DefaultNeighborSenses() {
  SenseChoice choice;
  choice.rule = SenseRule::kRanked;
  return choice;
}

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_SENSE_CHOICE_H_
