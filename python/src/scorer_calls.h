// scorer_calls.h - the Scorer's calls that take words or entry numbers as
// queries (neighbours, explanations), and what they share.
#ifndef TAVRIN_PYTHON_SCORER_CALLS_H_
#define TAVRIN_PYTHON_SCORER_CALLS_H_

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Tavrin_Def.h"
#include "knowledge_base.h"
#include "scorer.h"

namespace tavrin::python {

// The text of an optional pos argument, empty for None.
std::string PosArgument(const std::optional<std::string>& pos);

// A query or candidate: a word (its senses) or one entry number.
using WordOrEntry = std::variant<std::string, long long>;
// TypeError naming `what` for anything but a str or an int.
WordOrEntry WordOrEntryOf(pybind11::handle item, const char* what);
// The value of an int (or any object with __index__); `overflow` is set to
// 1 or -1, as by PyLong_AsLongLongAndOverflow, when it is beyond a long
// long either way.
long long IntegerOf(pybind11::handle integer, int* overflow);
// The senses a word (of `pos` unless it names its own) or entry number
// stands for: UnknownWordError, IndexError. Needs a Reading.
std::vector<TAVRIN_ULONG> SensesOfItem(const KnowledgeBase& kb,
                                       const WordOrEntry& item,
                                       const std::string& pos);

// Scorer.neighbors and Scorer.explain (their docstrings: bind_scorer.cpp).
pybind11::list Neighbors(const Scorer& s, pybind11::handle query,
                         const pybind11::object& k,
                         const std::optional<std::string>& pos,
                         const std::optional<std::string>& candidate_pos,
                         pybind11::handle candidates, bool with_self,
                         bool with_synonyms, bool per_word,
                         const std::optional<double>& min_score,
                         long long threads,
                         const std::optional<std::string>& lang);
pybind11::object Explain(const Scorer& s, pybind11::handle first,
                         pybind11::handle second,
                         const std::optional<std::string>& pos);

}  // namespace tavrin::python

#endif  // TAVRIN_PYTHON_SCORER_CALLS_H_
