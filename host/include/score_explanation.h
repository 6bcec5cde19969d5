// score_explanation.h - why two entries score what they score: the senses'
// concepts, the taxonomy steps between their classes, and each term of the
// score as the similarity library computes it.
//
// The terms come from the library's own steps (its match test, class
// sememes, step count, tree comparison and damping tests, called in the
// order and with the arithmetic of CountWS), so that Total() equals
// CountWS(first, second, ...) bit for bit; a test holds it to that over many
// random pairs.
#ifndef TAVRIN_HOST_SCORE_EXPLANATION_H_
#define TAVRIN_HOST_SCORE_EXPLANATION_H_

#include "Tavrin_Def.h"
#include "tavrin_tuning.h"

namespace tavrin::host {

enum class Damping {
  kNone,
  // Same main concept, the one entry's thing hung under a doer role and the
  // other's under a done-to role of one event (doctor / patient).
  kRolePair,
  // Same main concept, the one definition the other plus a negation node
  // (well / unwell).
  kNegation,
};

struct ScoreExplanation {
  TAVRIN_ULONG first = 0;
  TAVRIN_ULONG second = 0;
  Tuning tuning;

  unsigned short main[2] = {0, 0};  // root concepts of the two definitions
  bool same_main = false;

  // The bonus: one definition matches the other (first against second is
  // asked first, the other way only when that fails).
  bool first_matches_second = false;
  bool second_matches_first = false;
  double bonus = 0;  // tuning.bonus or 0

  // Different main concepts only: the class concepts (the event or material
  // node's concept where a definition has one, else the main concept), the
  // steps between them (255 when they share no hypernym) and the first
  // common hypernym met, kUnknownCode when none.
  unsigned short class_concept[2] = {0, 0};
  unsigned char steps = 0;
  unsigned short common_hypernym = 0xFFFE;
  double class_term = 0;  // alpha * w_class / (steps + alpha); w_class if same

  // Different main concepts only: whether both main concepts' classes have a
  // frame, and the agreeing nodes of the two frames.
  bool frames = false;
  unsigned char frame_matches = 0;
  int frame_nodes = 0;  // both frames' node counts summed
  double frame_term = 0;  // w_frame when the main concepts are the same

  // The definition term: agreeing nodes of the two definitions (different
  // main concepts: of the sub-definitions under an event or material node,
  // where a definition has one), over both definitions' node counts.
  unsigned char def_matches = 0;
  int def_nodes = 0;
  bool event_subdefinition[2] = {false, false};
  double def_term = 0;

  Damping damping = Damping::kNone;
  double damping_factor = 1;

  // The sum of the terms in the library's order, times the damping factor:
  // the score.
  double Undamped() const;
  double Total() const;
};

// Explains CountWS(first, second) under `tuning`. Like a scorer, it uses a
// similarity object of its own; safe on any two entry numbers.
ScoreExplanation ExplainScore(TAVRIN_ULONG first, TAVRIN_ULONG second,
                              const Tuning& tuning);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_SCORE_EXPLANATION_H_
