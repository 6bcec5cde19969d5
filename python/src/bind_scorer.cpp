// tavrin.Scorer
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "binding.h"
#include "neighbours.h"
#include "py_input.h"
#include "scorer.h"
#include "tavrin_kb.h"
#include "tuning_value.h"
#include "word_lookup.h"
#include "word_pair_scores.h"
#include "word_scorer.h"

namespace py = pybind11;

namespace tavrin::python {
namespace {

constexpr char kClassDoc[] = R"(Scores words and entries of one KnowledgeBase.

Scorer(kb, alpha=1.5, w_class=0.5, w_frame=0.125, w_def=0.25, bonus=0.125,
       senses=None)

The five tuning values are those of tavrin-ws (--alpha, --w-class, ...),
with the same defaults, under which an entry scores exactly 1.0 against
itself; alpha must be greater than 0, the weights at least 0. senses is how
the scores of two words' senses make one word score: 'max' (the best over
every pair of senses), 'first' (the best over the senses of rank 1, one per
part of speech) or 'ranked' (every pair, lowered by 0.9 per rank step of
either sense); None takes the program's default of each call: 'max' for
sim, best, pairs and evaluate, 'ranked' for neighbors.

Thread safety: a Scorer has no state that calls share; each call makes its
own similarity objects (bulk calls one per worker thread) and releases the
GIL while it scores, so several Python threads may use one Scorer at once
and each gets exactly the numbers it would get alone. If another thread
replaces the knowledge base (KnowledgeBase.load()), the load waits for
running calls, and later calls raise KnowledgeBaseError.

Scores are the library's doubles; tavrin-ws prints them with six decimals.)";

std::optional<host::SenseChoice> ParseSenses(const std::optional<std::string>& rule) {
  if (!rule) return std::nullopt;
  host::SenseChoice choice;
  if (*rule == "max") {
    choice.rule = host::SenseRule::kMax;
  } else if (*rule == "first") {
    choice.rule = host::SenseRule::kFirst;
  } else if (*rule == "ranked") {
    choice.rule = host::SenseRule::kRanked;
  } else {
    throw py::value_error("invalid senses '" + *rule +
                          "': expected 'max', 'first', 'ranked' or None");
  }
  return choice;
}

py::object SensesName(const Scorer& scorer) {
  if (!scorer.senses) return py::none();
  switch (scorer.senses->rule) {
    case host::SenseRule::kFirst:
      return py::str("first");
    case host::SenseRule::kRanked:
      return py::str("ranked");
    case host::SenseRule::kMax:
    default:
      return py::str("max");
  }
}

float TuningValue(const char* name, double value, bool is_alpha) {
  float narrowed = 0;
  const std::string problem =
      host::TuningValueProblem(value, is_alpha, &narrowed);
  if (!problem.empty()) {
    throw py::value_error("invalid value " + py::repr(py::float_(value)).cast<std::string>() +
                          " for " + name + ": " + problem);
  }
  return narrowed;
}

Scorer MakeScorer(std::shared_ptr<KnowledgeBase> kb, double alpha,
                  double w_class, double w_frame, double w_def, double bonus,
                  const std::optional<std::string>& senses) {
  if (!kb) throw py::type_error("Scorer needs a KnowledgeBase, not None");
  Scorer scorer;
  scorer.tuning.alpha = TuningValue("alpha", alpha, true);
  scorer.tuning.w_class = TuningValue("w_class", w_class, false);
  scorer.tuning.w_frame = TuningValue("w_frame", w_frame, false);
  scorer.tuning.w_def = TuningValue("w_def", w_def, false);
  scorer.tuning.bonus = TuningValue("bonus", bonus, false);
  scorer.senses = ParseSenses(senses);
  // A Scorer over a replaced knowledge base would only ever fail.
  if (!kb->IsCurrent()) {
    KnowledgeBase::Reading check(*kb);  // throws the replaced message
  }
  scorer.kb = std::move(kb);
  return scorer;
}

py::object SensePairOf(const host::SensePairScore& best) {
  return ResultType("SensePair")(best.score, best.first, best.second);
}

host::SensePairScore Best(const Scorer& s, const std::string& first,
                          const std::string& second) {
  return WithKb(*s.kb, [&] {
    const std::vector<TAVRIN_ULONG> a = s.kb->SensesOf(first);
    const std::vector<TAVRIN_ULONG> b = s.kb->SensesOf(second);
    return host::WordScorer(s.tuning, s.WordSenses()).Best(a, b);
  });
}

py::list SenseScores(const Scorer& s, const std::string& first,
                     const std::string& second) {
  const std::vector<host::SensePairScore> all = WithKb(*s.kb, [&] {
    const std::vector<TAVRIN_ULONG> a = s.kb->SensesOf(first);
    const std::vector<TAVRIN_ULONG> b = s.kb->SensesOf(second);
    host::WordScorer scorer(s.tuning, s.WordSenses());
    std::vector<host::SensePairScore> scores;
    for (TAVRIN_ULONG x : a) {
      for (TAVRIN_ULONG y : b) scores.push_back({scorer.Score(x, y), x, y});
    }
    return scores;
  });
  py::list result;
  for (const host::SensePairScore& score : all) result.append(SensePairOf(score));
  return result;
}

double ScoreEntries(const Scorer& s, long long first, long long second) {
  return WithKb(*s.kb, [&] {
    const TAVRIN_ULONG a = s.kb->CheckedEntry(first);
    const TAVRIN_ULONG b = s.kb->CheckedEntry(second);
    return host::WordScorer(s.tuning).Score(a, b);
  });
}

py::array_t<double> Pairs(const Scorer& s, py::handle pairs, long long threads) {
  const unsigned jobs = ThreadCount(threads);
  const WordPairs words = WordPairs::From(pairs);
  py::array_t<double> result(static_cast<py::ssize_t>(words.size()));
  double* out = result.mutable_data();
  WithKb(*s.kb, [&] {
    const std::vector<std::optional<double>> scores = host::ScoreWordPairs(
        s.tuning, s.WordSenses(), jobs, words.size(),
        [&](std::size_t i) { return words.At(i); });
    for (std::size_t i = 0; i < scores.size(); ++i) {
      out[i] = scores[i] ? *scores[i] : std::numeric_limits<double>::quiet_NaN();
    }
    return 0;
  });
  return result;
}

py::array_t<double> PairsArray(const Scorer& s, py::handle first,
                               py::handle second, long long threads) {
  const unsigned jobs = ThreadCount(threads);
  const EntryNumbers a = EntryNumbersFrom(first, "first");
  const EntryNumbers b = EntryNumbersFrom(second, "second");
  if (a.shape != b.shape) {
    throw py::value_error("first and second must have the same shape");
  }
  py::array_t<double> result(a.shape);
  double* out = result.mutable_data();
  WithKb(*s.kb, [&] {
    s.kb->CheckEntries(a.values);
    s.kb->CheckEntries(b.values);
    host::ScoreEntryPairs(s.tuning, jobs, a.values.size(), a.values.data(),
                          b.values.data(), out);
    return 0;
  });
  return result;
}

// A query or candidate: a word (all its senses) or one entry number.
using WordOrEntry = std::variant<std::string, long long>;

WordOrEntry WordOrEntryOf(py::handle item, const char* what) {
  if (py::isinstance<py::str>(item)) return item.cast<std::string>();
  if (py::isinstance<py::bool_>(item) || !PyIndex_Check(item.ptr())) {
    throw py::type_error(std::string(what) +
                         ": expected a word (str) or an entry number (int), "
                         "found " + py::repr(item).cast<std::string>());
  }
  return item.cast<long long>();
}

// Needs a Reading.
void AddEntries(const KnowledgeBase& kb, const WordOrEntry& item,
                std::vector<TAVRIN_ULONG>* entries) {
  if (const std::string* word = std::get_if<std::string>(&item)) {
    const std::vector<TAVRIN_ULONG> senses = kb.SensesOf(*word);
    entries->insert(entries->end(), senses.begin(), senses.end());
  } else {
    entries->push_back(kb.CheckedEntry(std::get<long long>(item)));
  }
}

py::list Neighbors(const Scorer& s, py::handle query, long long k,
                   const std::optional<std::string>& pos,
                   py::handle candidates, bool with_self, long long threads) {
  if (k < 0) throw py::value_error("k must be 0 or more");
  const unsigned jobs = ThreadCount(threads);
  const WordOrEntry wanted = WordOrEntryOf(query, "query");
  std::optional<std::vector<WordOrEntry>> among;
  if (!candidates.is_none()) {
    among.emplace();
    for (py::handle item : py::iter(candidates)) {
      among->push_back(WordOrEntryOf(item, "candidate"));
    }
  }
  struct Row {
    double score;
    TAVRIN_ULONG entry;
    std::string sense, pos;
    TAVRIN_ULONG query_entry;
    std::string query_sense;
  };
  const std::vector<Row> rows = WithKb(*s.kb, [&] {
    std::vector<TAVRIN_ULONG> senses;
    AddEntries(*s.kb, wanted, &senses);
    std::vector<TAVRIN_ULONG> pool;
    if (among) {
      for (const WordOrEntry& item : *among) AddEntries(*s.kb, item, &pool);
      std::sort(pool.begin(), pool.end());
      pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
    } else {
      pool.resize(s.kb->EntryCount());
      for (TAVRIN_ULONG e = 0; e < pool.size(); ++e) pool[e] = e;
    }
    if (pos) {
      pool.erase(std::remove_if(pool.begin(), pool.end(),
                                [&](TAVRIN_ULONG e) {
                                  return tavrin::kb::PosOf(e) != *pos;
                                }),
                 pool.end());
    }
    host::NeighbourQuery query;
    query.rule = s.NeighbourSenses();
    query.with_self = with_self;
    query.candidates = &pool;
    query.jobs = jobs;
    query.top_k = static_cast<std::size_t>(k);
    const std::vector<host::Neighbour> nearest =
        host::NearestEntries(senses, s.tuning, query);
    std::vector<Row> made;
    made.reserve(nearest.size());
    for (const host::Neighbour& n : nearest) {
      made.push_back({n.best.score, n.entry, host::SenseName(n.entry),
                      std::string(tavrin::kb::PosOf(n.entry)), n.best.first,
                      host::SenseName(n.best.first)});
    }
    return made;
  });
  const py::object neighbor = ResultType("Neighbor");
  py::list result;
  for (const Row& row : rows) {
    result.append(neighbor(row.score, row.entry, row.sense, row.pos,
                           row.query_entry, row.query_sense));
  }
  return result;
}

}  // namespace

void BindScorer(py::module_& module) {
  const Tuning defaults;
  py::class_<Scorer>(module, "Scorer", kClassDoc)
      .def(py::init(&MakeScorer), py::arg("kb"),
           py::arg("alpha") = static_cast<double>(defaults.alpha),
           py::arg("w_class") = static_cast<double>(defaults.w_class),
           py::arg("w_frame") = static_cast<double>(defaults.w_frame),
           py::arg("w_def") = static_cast<double>(defaults.w_def),
           py::arg("bonus") = static_cast<double>(defaults.bonus),
           py::arg("senses") = py::none())
      .def_property_readonly(
          "kb", [](const Scorer& s) { return std::const_pointer_cast<KnowledgeBase>(s.kb); },
          "The KnowledgeBase it scores.")
      .def_property_readonly(
          "alpha", [](const Scorer& s) { return s.tuning.alpha; },
          "The class-term smoothing, as the float every score receives.")
      .def_property_readonly(
          "w_class", [](const Scorer& s) { return s.tuning.w_class; },
          "The weight of the taxonomy class term.")
      .def_property_readonly(
          "w_frame", [](const Scorer& s) { return s.tuning.w_frame; },
          "The weight of the class-frame term.")
      .def_property_readonly(
          "w_def", [](const Scorer& s) { return s.tuning.w_def; },
          "The weight of the definition term.")
      .def_property_readonly(
          "bonus", [](const Scorer& s) { return s.tuning.bonus; },
          "The bonus when one definition matches the other.")
      .def_property_readonly("senses", &SensesName,
                             "'max', 'first', 'ranked', or None for each "
                             "call's default.")
      .def("sim",
           [](const Scorer& s, const std::string& first, const std::string& second) {
             return Best(s, first, second).score;
           },
           py::arg("first"), py::arg("second"),
           R"(The similarity of two words: their senses' scores combined by
the sense rule ('max' by default: the best over every pair of senses), as
`tavrin-ws sim` gives it. Words are looked up exactly as written.
UnknownWordError for a word without entries.)")
      .def("best",
           [](const Scorer& s, const std::string& first, const std::string& second) {
             return SensePairOf(Best(s, first, second));
           },
           py::arg("first"), py::arg("second"),
           "sim() with the senses that gave it: SensePair(score, first, "
           "second), the two entry numbers. On equal scores the first pair "
           "wins (first word's senses outer, in file order).")
      .def("sense_scores", &SenseScores, py::arg("first"), py::arg("second"),
           "The score of every pair of the two words' senses, as "
           "`tavrin-ws sim --all`: a list of SensePair, first word's senses "
           "outer, in file order.")
      .def("score", &ScoreEntries, py::arg("first"), py::arg("second"),
           "The score of two entries (entry numbers, 0 to len(kb) - 1). "
           "IndexError for an entry number out of range.")
      .def("pairs", &Pairs, py::arg("pairs"), py::arg("threads") = 0,
           R"(Scores many word pairs, as `tavrin-ws pairs` does.

pairs: an iterable of (word, word): tuples, lists or other sequences of
two str (zip(firsts, seconds), a DataFrame's itertuples(index=False)).
Returns a float64
numpy array, one score per pair in input order, NaN for a pair with an
unknown word. threads: 0 for one per hardware thread, else 1 to 1024; each
worker has its own similarity object, and the result is the same for every
thread count. The pairs are read first (with the GIL), then scored without
it.)")
      .def("pairs_array", &PairsArray, py::arg("first"), py::arg("second"),
           py::arg("threads") = 0,
           R"(Scores pairs of entries: result[i] = score(first[i], second[i]).

first, second: arrays of entry numbers of the same shape: numpy.uint32
(copied as it is), any other integer dtype or a list of int (converted). Returns a float64
array of that shape. IndexError when any entry number is out of range
(checked before anything is scored). Threads as for pairs().)")
      .def("neighbors", &Neighbors, py::arg("query"), py::arg("k") = 10,
           py::arg("pos") = py::none(), py::arg("candidates") = py::none(),
           py::arg("with_self") = false, py::arg("threads") = 0,
           R"(The k entries most similar to a word, as `tavrin-ws neighbors`.

query: a word (all its senses) or an entry number. Scores every entry of the
dictionary, or only `candidates` (an iterable of words, meaning all their
senses, and entry numbers) and, when `pos` is given, only entries of that
part of speech. The query's own senses are left out unless with_self.
Returns a list of Neighbor(score, entry, sense, pos, query_entry,
query_sense), best first; equal scores are ordered by the query sense that
gave them, then the candidate's sense rank, then dictionary order, so the
list is the same for every thread count. Senses are ranked unless the
Scorer says otherwise.)");
}

}  // namespace tavrin::python
