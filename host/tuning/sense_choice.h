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
  kMax,       // the best score over every pair of senses
  kFirst,     // the best over pairs of senses of rank 1 (one a part of speech)
  kRanked,    // the best over every pair, each lowered by its ranks
  kWeighted,  // the best over every pair, each lowered by its senses' uses
};

struct SenseChoice {
  // Weighing each sense by how often it is used ranked the development
  // sets' pairs best (docs/wordnet.md), so it is the default of sim, pairs,
  // eval and neighbors (see DefaultNeighborSenses). On a knowledge base
  // without use counts every sense weighs the same: the rule is kMax.
  SenseRule rule = SenseRule::kWeighted;
  // kRanked: a sense pair's score is multiplied by (1 - decay) once for
  // every rank step below the first of either sense.
  double decay = 0.1;
  // kWeighted: a sense pair's score is multiplied by each sense's weight,
  // ((uses + 1) / (most uses of its word's senses + 1)) ^ weight_exponent,
  // over the word's senses of every part of speech: 1 for its commonest
  // sense.
  double weight_exponent = 0.2;
  // What each sense pair's score measures; the rule above then combines
  // those scores the same way for either measure.
  Measure measure = Measure::kSimilarity;
};

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_SENSE_CHOICE_H_
