// Scorer.neighbors
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "binding.h"
#include "neighbours.h"
#include "py_input.h"
#include "scorer_calls.h"
#include "tavrin_kb.h"
#include "word_lookup.h"

namespace py = pybind11;

namespace tavrin::python {
namespace {

// Needs a Reading. The senses of a word (of `pos` unless it names its
// own), or the entry; false for an unknown word.
bool AddEntries(const KnowledgeBase& kb, const WordOrEntry& item,
                const std::string& pos, std::vector<TAVRIN_ULONG>* entries) {
  if (const std::string* word = std::get_if<std::string>(&item)) {
    // Asks the word layer directly, because KnowledgeBase::SensesOf throws for an unknown word,
    // while a candidate list should go on without it. An empty result adds nothing and returns
    // false, so the caller can count it.
    const host::TypedSenses found = host::FindTypedSenses(*word, pos);
    entries->insert(entries->end(), found.senses.begin(), found.senses.end());
    return !found.senses.empty();
  }
  // An entry number gets no such leniency: one out of range throws and ends the whole call.
  entries->push_back(kb.CheckedEntry(std::get<long long>(item)));
  return true;
}

}  // namespace

py::list Neighbors(const Scorer& s, py::handle query, const py::object& k,
                   const std::optional<std::string>& pos,
                   const std::optional<std::string>& candidate_pos,
                   py::handle candidates, bool with_self, bool with_synonyms,
                   bool per_word, const std::optional<double>& min_score,
                   long long threads, const std::optional<std::string>& lang) {
  // The largest size_t stands for no limit, which is what k=None leaves in place.
  std::size_t top_k = std::numeric_limits<std::size_t>::max();
  if (!k.is_none()) {
    if (py::isinstance<py::bool_>(k) || !PyIndex_Check(k.ptr())) {
      throw py::type_error("k must be an int (0 or more) or None, found " +
                           py::repr(k).cast<std::string>());
    }
    int overflow = 0;
    const long long wanted = IntegerOf(k, &overflow);
    // On overflow `wanted` is only a placeholder, so the sign is then read from `overflow`. A k of
    // -5 and one below the range of a long long both fail here, while one above the range keeps
    // the unlimited top_k.
    if (overflow < 0 || (overflow == 0 && wanted < 0)) {
      throw py::value_error("k must be 0 or more, or None");
    }
    // More than any dictionary holds is no limit.
    if (overflow == 0) top_k = static_cast<std::size_t>(wanted);
  }
  // Every ordered comparison with NaN is false, so as a bound it would keep or drop all entries
  // depending on how the test is written.
  if (min_score && std::isnan(*min_score)) {
    throw py::value_error("min_score must be a number");
  }
  const std::optional<WordLanguage> language = LanguageArgument(lang);
  const unsigned jobs = ThreadCount(threads);
  const WordOrEntry wanted = WordOrEntryOf(query, "query");
  const std::string typed_pos = PosArgument(pos);
  // Unset and empty differ: None leaves q.candidates as it is by default, while an empty iterable
  // points it at an empty pool.
  std::optional<std::vector<WordOrEntry>> among;
  if (!candidates.is_none()) {
    // A str is an iterable of its letters, which no caller means.
    if (py::isinstance<py::str>(candidates) ||
        py::isinstance<py::bytes>(candidates)) {
      throw py::type_error(
          "candidates must be an iterable of words or entry numbers, not " +
          std::string(py::isinstance<py::str>(candidates) ? "a str" : "bytes") +
          " (for one word, pass [" +
          py::repr(candidates).cast<std::string>() + "])");
    }
    among.emplace();
    // Iterating may run a caller's generator, so the items are gathered before WithKb takes the
    // lock. A bad item fails here, before any search.
    for (py::handle item : py::iter(candidates)) {
      among->push_back(WordOrEntryOf(item, "candidate"));
    }
  }
  // Owns its strings, so the rows stay valid once the lock is gone and a new load may replace the
  // entries they name.
  struct Row {
    double score;
    TAVRIN_ULONG entry;
    std::string sense, pos;
    TAVRIN_ULONG query_entry;
    std::string query_sense;
  };
  std::size_t unknown = 0;
  std::size_t words = 0;
  const std::vector<Row> rows = WithKb(*s.kb, [&] {
    host::NeighbourQuery q;
    // A candidate_pos overrides `pos` for the neighbours, while the query's senses still follow
    // `pos`: with pos 'n' and candidate_pos 'v', a noun query gets verbs. The first call is needed
    // even then, as it rejects an invalid `pos`.
    q.pos = s.kb->FilePos(typed_pos);
    if (candidate_pos) q.pos = s.kb->FilePos(*candidate_pos);
    q.language = language;
    const std::vector<TAVRIN_ULONG> senses =
        SensesOfItem(*s.kb, wanted, typed_pos);
    std::vector<TAVRIN_ULONG> pool;
    if (among) {
      for (const WordOrEntry& item : *among) {
        // Only words are counted, because an entry number cannot be unknown without throwing. A
        // word listed twice counts twice: five words of which two are unknown warn "2 of 5",
        // whatever entry numbers stand among them.
        if (std::holds_alternative<std::string>(item)) ++words;
        if (!AddEntries(*s.kb, item, typed_pos, &pool)) ++unknown;
      }
      // q keeps just a pointer, so the pool has to outlive the search; it is declared outside this
      // block for that reason.
      q.candidates = &pool;
    }
    q.rule = s.NeighbourSenses();
    q.with_self = with_self;
    q.with_synonyms = with_synonyms;
    q.per_word = per_word;
    if (min_score) q.min_score = *min_score;
    q.jobs = jobs;
    q.top_k = top_k;
    const std::vector<host::Neighbour> nearest =
        host::NearestEntries(senses, s.tuning, q);
    std::vector<Row> made;
    made.reserve(nearest.size());
    for (const host::Neighbour& n : nearest) {
      made.push_back({n.best.score, n.entry, host::SenseName(n.entry),
                      std::string(tavrin::kb::PosOf(n.entry)), n.best.first,
                      host::SenseName(n.best.first)});
    }
    return made;
  });
  // Warned about only after WithKb, since warn runs Python code. If the caller's filters turn
  // warnings into errors, this throws and no list is returned.
  if (unknown > 0) {
    // Shown at the line that called neighbors() (level 1: this function has
    // no Python frame), or through neighbors_frame at the line that called
    // that.
    int level = 1;
    PyObject* globals = PyEval_GetGlobals();  // the caller's, borrowed
    PyObject* module =
        globals != nullptr ? PyDict_GetItemString(globals, "__name__") : nullptr;
    // Recognises the wrapper by the module name in the calling frame's globals; its frame is one
    // more to skip, so the level goes from 1 to 2.
    if (module != nullptr && PyUnicode_Check(module) &&
        PyUnicode_CompareWithASCIIString(module, "tavrin._frames") == 0) {
      level = 2;
    }
    py::module_::import("warnings").attr("warn")(
        std::to_string(unknown) + " of " + std::to_string(words) +
            " candidate words are unknown and left out",
        py::handle(PyExc_UserWarning), level);
  }
  // Fetched once for all rows. The arguments below go by position and must keep the field order of
  // Neighbor in module.cpp.
  const py::object neighbor = ResultType("Neighbor");
  py::list result;
  for (const Row& row : rows) {
    result.append(neighbor(row.score, row.entry, row.sense, row.pos,
                           row.query_entry, row.query_sense));
  }
  return result;
}

}  // namespace tavrin::python
