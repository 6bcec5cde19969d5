/*
 * Turns a finished score explanation into tab-separated lines that show how the score came about.
 * It computes no score terms itself: it prints the values held in the explanation next to the
 * formula and tuning that belong to them. The lines follow the calculation, from the two senses
 * through bonus, class, frame and definition to damping, the sense rule's factor and the total.
 */
#include "explain_format.h"

#include <string>

#include "Tavrin_WS_Api.h"
#include "score_format.h"
#include "tavrin_kb.h"
#include "word_lookup.h"

namespace tavrin::tools::ws {
namespace {

std::string Name(unsigned short code) {
  const std::string_view name = tavrin::kb::NameOf(code);
  return name.empty() ? "(none)" : std::string(name);
}

// "0.75" rather than "0.750000" for the tuning values in formulas.
std::string Short(double value) {
  // Dropping zeros relies on FormatScore writing a decimal point: "2.000000" shrinks to "2." and
  // then to "2", while a text such as "10" would lose a digit that counts.
  std::string text = host::FormatScore(value);
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

void WriteExplanation(const host::ScoreExplanation& e, double rank_factor,
                      const int (&ranks)[2], bool by_uses, std::ostream& out) {
  const TAVRIN_ULONG entries[2] = {e.first, e.second};
  const std::string names[2] = {host::SenseName(e.first),
                                host::SenseName(e.second)};
  for (int i = 0; i < 2; ++i) {
    out << (i == 0 ? "first" : "second") << '\t' << names[i] << '\t'
        << tavrin::kb::PosOf(entries[i]) << "\trank " << ranks[i] << '\t'
        << tavrin::kb::DefinitionText(entries[i]) << '\n';
  }
  out << "main concepts\t" << Name(e.main[0]) << '\t' << Name(e.main[1])
      << (e.same_main ? "\tthe same" : "\tdifferent") << '\n';
  const Tuning& t = e.tuning;
  // When both directions match, only the first is named.
  const std::string matched =
      e.first_matches_second   ? names[0] + " matches " + names[1]
      : e.second_matches_first ? names[1] + " matches " + names[0]
                               : "neither definition matches the other";
  out << "bonus\t" << host::FormatScore(e.bonus) << '\t' << matched << '\n';

  // With the same main concept the class and frame terms are granted whole, so only the
  // definitions are left to compare.
  if (e.same_main) {
    out << "class\t" << host::FormatScore(e.class_term)
        << "\tthe same main concept: the whole w_class\n"
        << "frame\t" << host::FormatScore(e.frame_term)
        << "\tthe same main concept: the whole w_frame\n"
        << "definition\t" << host::FormatScore(e.def_term) << '\t'
        << static_cast<int>(e.def_matches) << " agreeing nodes of "
        << e.def_nodes << ": " << static_cast<int>(e.def_matches) << " * "
        << Short(t.w_def) << " * 2 / " << e.def_nodes << '\n';
  } else {
    out << "class concepts\t" << Name(e.class_concept[0]) << '\t'
        << Name(e.class_concept[1]) << '\n';
    // Without a common hypernym the class formula below still needs a number, which is why this
    // line tells the reader about 255.
    if (e.steps == STEPS_NONE) {
      out << "common hypernym\t(none)\tsteps counted as 255\n";
    } else {
      out << "common hypernym\t" << Name(e.common_hypernym) << '\t'
          << static_cast<int>(e.steps)
          << (e.steps == 1 ? " step\n" : " steps\n");
    }
    // The term shrinks as the steps grow: with alpha 2 and w_class 0.5, two steps give 2 * 0.5 /
    // (2 + 2) = 0.25, and zero steps give the whole 0.5.
    out << "class\t" << host::FormatScore(e.class_term) << "\talpha * w_class / "
        << "(steps + alpha) = " << Short(t.alpha) << " * " << Short(t.w_class)
        << " / (" << static_cast<int>(e.steps) << " + " << Short(t.alpha)
        << ")\n";
    // An agreeing node is counted once but `frame_nodes` covers both frames, hence the 2: two
    // frames of 4 nodes that agree throughout give 4 * 2 / 8, the whole w_frame.
    if (e.frames) {
      out << "frame\t" << host::FormatScore(e.frame_term) << '\t'
          << static_cast<int>(e.frame_matches) << " agreeing nodes of the "
          << "two frames' " << e.frame_nodes << ": "
          << static_cast<int>(e.frame_matches) << " * " << Short(t.w_frame)
          << " * 2 / " << e.frame_nodes << '\n';
    } else {
      out << "frame\t" << host::FormatScore(0)
          << "\tnot both main concepts have a frame\n";
    }
    std::string compared = "the whole definitions";
    if (e.event_subdefinition[0] && e.event_subdefinition[1]) {
      compared = "the event sub-definitions of both";
    } else if (e.event_subdefinition[0] || e.event_subdefinition[1]) {
      // Exactly one side has an event sub-definition here, and the index picks the name of that
      // side.
      compared = "the event sub-definition of " +
                 names[e.event_subdefinition[0] ? 0 : 1] +
                 " and the whole other";
    }
    // The divisor stays the node count of both whole definitions even when only sub-definitions
    // were compared, so nodes outside them still lower the term.
    out << "definition\t" << host::FormatScore(e.def_term) << '\t'
        << static_cast<int>(e.def_matches) << " agreeing nodes of "
        << compared << ", over both definitions' " << e.def_nodes
        << " nodes: " << static_cast<int>(e.def_matches) << " * "
        << Short(t.w_def) << " * 2 / " << e.def_nodes << '\n';
  }
  switch (e.damping) {
    case host::Damping::kNone:
      out << "damping\tnone\n";
      break;
    case host::Damping::kRolePair:
      out << "damping\t* " << Short(e.damping_factor)
          << "\trole pair: one thing under a doer and a done-to role of one "
             "event\n";
      break;
    case host::Damping::kNegation:
      out << "damping\t* " << Short(e.damping_factor)
          << "\tnegation pair: one definition is the other plus a negation\n";
      break;
  }
  // A factor of exactly 1 changes nothing and gets no line. Otherwise `by_uses` decides whether
  // uses or ranks are given as the reason.
  if (rank_factor != 1.0 && by_uses) {
    out << "sense uses\t* " << host::FormatScore(rank_factor)
        << "\tthe sense rule weighs the pair by how often its senses are "
           "used\n";
  } else if (rank_factor != 1.0) {
    out << "sense ranks\t* " << host::FormatScore(rank_factor)
        << "\tthe sense rule lowers the pair by its ranks (" << ranks[0]
        << " and " << ranks[1] << ")\n";
  }
  // The rank factor enters only here; the term lines above are printed without it, so they do not
  // add up to the total when it is not 1.
  out << "total\t" << host::FormatScore(e.Total() * rank_factor) << '\n';
}

}  // namespace tavrin::tools::ws
