// Scorer.explain
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "binding.h"
#include "relatedness.h"
#include "score_explanation.h"
#include "scorer_calls.h"
#include "tavrin_kb.h"
#include "word_lookup.h"
#include "word_scorer.h"

namespace py = pybind11;

namespace tavrin::python {
namespace {

// The terms `tavrin-ws sim --explain --measure relatedness` prints, one
// field (and its names) per line; a term that did not raise the pair is 0
// and its names None.
py::object RelatednessOf(const host::RelatednessTerms& t,
                         const std::string& bridge_sense) {
  const py::object none = py::none();
  // An empty name becomes None, so Python callers can test a term's name without comparing it with
  // an empty string.
  auto name = [&](const std::string& text) {
    return text.empty() ? none : py::object(py::str(text));
  };
  py::dict fields;
  fields["link"] = t.link;
  fields["link_kind"] = name(t.link_kind);
  fields["bridge"] = t.bridge;
  // The flag decides here, not the number: entry 0 is a valid entry and could not stand for "no
  // bridge".
  fields["bridge_entry"] =
      t.bridged ? py::object(py::int_(t.bridge_entry)) : none;
  fields["bridge_sense"] = t.bridged ? name(bridge_sense) : none;
  fields["mention"] = t.mention;
  fields["mentioned_word"] = name(t.mentioned_word);
  fields["overlap"] = t.overlap;
  fields["shared_words"] = py::cast(t.shared_words);
  fields["topic"] = t.topic;
  fields["shared_topic"] = name(t.shared_topic);
  fields["raised"] = t.raised;
  fields["similarity"] = t.similarity;
  fields["score"] = t.score;
  // Passed by keyword, so the keys must match the fields of Relatedness in module.cpp exactly;
  // their order here does not matter.
  return ResultType("Relatedness")(**fields);
}

}  // namespace

py::object Explain(const Scorer& s, py::handle first, py::handle second,
                   const std::optional<std::string>& pos) {
  // Both arguments are turned into C++ values before WithKb, because the lambda works under the
  // knowledge-base lock and must not touch Python objects. A wrong type is therefore reported
  // before any lookup.
  const WordOrEntry items[2] = {WordOrEntryOf(first, "first"),
                                WordOrEntryOf(second, "second")};
  const std::string typed_pos = PosArgument(pos);
  // Carries everything out of the lambda by value. The names are copied into strings because
  // another load may replace the knowledge base as soon as WithKb returns.
  struct Explained {
    host::ScoreExplanation e;
    host::SensePairScore best;
    int ranks[2];
    double factor;
    std::string sense[2], main[2], class_concept[2], hypernym;
    // Under the relatedness measure: what raised the pair, by the code
    // that scores it.
    std::optional<host::RelatednessTerms> related;
    std::string bridge_sense;
  };
  const Explained x = WithKb(*s.kb, [&] {
    // Called for its check alone, the result being dropped: SensesOfItem ignores the part of
    // speech for an entry number, so without this line a wrong `pos` would go unnoticed when both
    // items are entries.
    s.kb->FilePos(typed_pos);
    const std::vector<TAVRIN_ULONG> senses[2] = {
        SensesOfItem(*s.kb, items[0], typed_pos),
        SensesOfItem(*s.kb, items[1], typed_pos)};
    const host::SenseChoice rule = s.WordSenses();
    Explained made;
    host::WordScorer scorer(s.tuning, rule);
    // Chooses the one sense pair that the rest of the lambda explains. The ranks, factor, names
    // and relatedness terms below must all be taken from this pair, or they would not add up to
    // its score.
    made.best = scorer.Best(senses[0], senses[1]);
    const TAVRIN_ULONG chosen[2] = {made.best.first, made.best.second};
    // Ranks as the scorer counts them: among the senses in play.
    for (int side = 0; side < 2; ++side) {
      // The ranks run parallel to the senses, so the chosen entry's position picks its rank: if it
      // is senses[side][2], its rank is ranks[2]. An item given as an entry number has only itself
      // in play.
      const std::vector<int> ranks = host::SenseRanks(senses[side]);
      made.ranks[side] = 1;
      for (std::size_t i = 0; i < senses[side].size(); ++i) {
        if (senses[side][i] == chosen[side]) made.ranks[side] = ranks[i];
      }
    }
    // Worked out with the same rule the scorer was built with, so that rank_factor belongs to the
    // score shown.
    made.factor = host::SenseRuleFactor(rule, chosen[0], made.ranks[0],
                                        chosen[1], made.ranks[1]);
    made.e = host::ExplainScore(chosen[0], chosen[1], s.tuning);
    for (int side = 0; side < 2; ++side) {
      made.sense[side] = host::SenseName(chosen[side]);
      made.main[side] = std::string(tavrin::kb::NameOf(made.e.main[side]));
      made.class_concept[side] =
          std::string(tavrin::kb::NameOf(made.e.class_concept[side]));
    }
    made.hypernym = std::string(tavrin::kb::NameOf(made.e.common_hypernym));
    // Only this measure has such terms; under any other `related` stays unset and the field
    // becomes None. The scorer that chose the pair is used again, so the terms come from the same
    // tuning and rule.
    if (rule.measure == host::Measure::kRelatedness) {
      made.related.emplace();
      host::RelatednessOf(scorer, chosen[0], chosen[1], &*made.related);
      // The bridge entry is looked up only when there is one, since its number has no meaning
      // otherwise.
      if (made.related->bridged) {
        made.bridge_sense = host::SenseName(made.related->bridge_entry);
      }
    }
    return made;
  });
  const host::ScoreExplanation& e = x.e;
  const char* damping = e.damping == host::Damping::kRolePair   ? "role pair"
                        : e.damping == host::Damping::kNegation ? "negation pair"
                                                                : "none";
  const py::object none = py::none();
  py::dict fields;
  fields["score"] = x.best.score;
  fields["first"] = x.best.first;
  fields["second"] = x.best.second;
  fields["first_sense"] = x.sense[0];
  fields["second_sense"] = x.sense[1];
  fields["ranks"] = py::make_tuple(x.ranks[0], x.ranks[1]);
  fields["rank_factor"] = x.factor;
  fields["main_concepts"] = py::make_tuple(x.main[0], x.main[1]);
  fields["same_main"] = e.same_main;
  fields["bonus"] = e.bonus;
  fields["first_matches_second"] = e.first_matches_second;
  fields["second_matches_first"] = e.second_matches_first;
  // With the same main concept on both sides, the class concepts, steps and common hypernym are
  // all None. A reader can so tell "not applicable" from a real 0 steps.
  fields["class_concepts"] =
      e.same_main ? none
                  : py::object(py::make_tuple(x.class_concept[0],
                                              x.class_concept[1]));
  fields["steps"] = e.same_main ? none : py::object(py::int_(e.steps));
  // Also None when the main concepts differ but the hypernym's name came back empty.
  fields["common_hypernym"] =
      e.same_main || x.hypernym.empty() ? none : py::object(py::str(x.hypernym));
  fields["class_term"] = e.class_term;
  fields["frames"] = e.frames;
  fields["frame_matches"] = static_cast<int>(e.frame_matches);
  fields["frame_nodes"] = e.frame_nodes;
  fields["frame_term"] = e.frame_term;
  fields["def_matches"] = static_cast<int>(e.def_matches);
  fields["def_nodes"] = e.def_nodes;
  fields["event_subdefinitions"] =
      py::make_tuple(e.event_subdefinition[0], e.event_subdefinition[1]);
  fields["def_term"] = e.def_term;
  fields["damping"] = damping;
  fields["damping_factor"] = e.damping_factor;
  fields["undamped"] = e.Undamped();
  // Built only now, after WithKb, because it creates Python objects.
  fields["relatedness"] = x.related ? RelatednessOf(*x.related, x.bridge_sense)
                                    : none;
  return ResultType("Explanation")(**fields);
}

}  // namespace tavrin::python
