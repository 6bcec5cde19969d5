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
#include "score_explanation.h"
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

std::string PosArgument(const std::optional<std::string>& pos) {
  return pos ? *pos : std::string();
}

host::SensePairScore Best(const Scorer& s, const std::string& first,
                          const std::string& second,
                          const std::optional<std::string>& pos) {
  return WithKb(*s.kb, [&] {
    s.kb->FilePos(PosArgument(pos));
    const std::vector<TAVRIN_ULONG> a = s.kb->SensesOf(first, PosArgument(pos));
    const std::vector<TAVRIN_ULONG> b = s.kb->SensesOf(second, PosArgument(pos));
    return host::WordScorer(s.tuning, s.WordSenses()).Best(a, b);
  });
}

py::list SenseScores(const Scorer& s, const std::string& first,
                     const std::string& second,
                     const std::optional<std::string>& pos) {
  const std::vector<host::SensePairScore> all = WithKb(*s.kb, [&] {
    s.kb->FilePos(PosArgument(pos));
    const std::vector<TAVRIN_ULONG> a = s.kb->SensesOf(first, PosArgument(pos));
    const std::vector<TAVRIN_ULONG> b = s.kb->SensesOf(second, PosArgument(pos));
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

py::array_t<double> Pairs(const Scorer& s, py::handle pairs, long long threads,
                          const std::optional<std::string>& pos) {
  const unsigned jobs = ThreadCount(threads);
  const WordPairs words = WordPairs::From(pairs);
  const std::string typed_pos = PosArgument(pos);
  py::array_t<double> result(static_cast<py::ssize_t>(words.size()));
  double* out = result.mutable_data();
  WithKb(*s.kb, [&] {
    s.kb->FilePos(typed_pos);
    const std::vector<std::optional<double>> scores = host::ScoreWordPairs(
        s.tuning, s.WordSenses(), jobs, words.size(), [&](std::size_t i) {
          host::WordPairView pair = words.At(i);
          pair.pos = typed_pos;
          return pair;
        });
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

// Needs a Reading. The senses of a word (of `pos` unless it names its
// own), or the entry; false for an unknown word.
bool AddEntries(const KnowledgeBase& kb, const WordOrEntry& item,
                const std::string& pos, std::vector<TAVRIN_ULONG>* entries) {
  if (const std::string* word = std::get_if<std::string>(&item)) {
    const host::TypedSenses found = host::FindTypedSenses(*word, pos);
    entries->insert(entries->end(), found.senses.begin(), found.senses.end());
    return !found.senses.empty();
  }
  entries->push_back(kb.CheckedEntry(std::get<long long>(item)));
  return true;
}

py::list Neighbors(const Scorer& s, py::handle query, const py::object& k,
                   const std::optional<std::string>& pos,
                   py::handle candidates, bool with_self, bool with_synonyms,
                   bool per_word, const std::optional<double>& min_score,
                   long long threads) {
  std::size_t top_k = std::numeric_limits<std::size_t>::max();
  if (!k.is_none()) {
    const long long wanted = k.cast<long long>();
    if (wanted < 0) throw py::value_error("k must be 0 or more, or None");
    top_k = static_cast<std::size_t>(wanted);
  }
  if (min_score && std::isnan(*min_score)) {
    throw py::value_error("min_score must be a number");
  }
  const unsigned jobs = ThreadCount(threads);
  const WordOrEntry wanted = WordOrEntryOf(query, "query");
  const std::string typed_pos = PosArgument(pos);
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
  std::size_t unknown = 0;
  std::size_t words = 0;
  const std::vector<Row> rows = WithKb(*s.kb, [&] {
    host::NeighbourQuery q;
    q.pos = s.kb->FilePos(typed_pos);
    std::vector<TAVRIN_ULONG> senses;
    if (const std::string* word = std::get_if<std::string>(&wanted)) {
      senses = s.kb->SensesOf(*word, typed_pos);
    } else {
      senses.push_back(s.kb->CheckedEntry(std::get<long long>(wanted)));
    }
    std::vector<TAVRIN_ULONG> pool;
    if (among) {
      for (const WordOrEntry& item : *among) {
        if (std::holds_alternative<std::string>(item)) ++words;
        if (!AddEntries(*s.kb, item, typed_pos, &pool)) ++unknown;
      }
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
  if (unknown > 0) {
    py::module_::import("warnings").attr("warn")(
        std::to_string(unknown) + " of " + std::to_string(words) +
            " candidate words are unknown and left out",
        py::handle(PyExc_UserWarning), 2);
  }
  const py::object neighbor = ResultType("Neighbor");
  py::list result;
  for (const Row& row : rows) {
    result.append(neighbor(row.score, row.entry, row.sense, row.pos,
                           row.query_entry, row.query_sense));
  }
  return result;
}

// The senses a word or entry number stands for. Needs a Reading.
std::vector<TAVRIN_ULONG> SensesOfItem(const KnowledgeBase& kb,
                                       const WordOrEntry& item,
                                       const std::string& pos) {
  if (const std::string* word = std::get_if<std::string>(&item)) {
    return kb.SensesOf(*word, pos);
  }
  return {kb.CheckedEntry(std::get<long long>(item))};
}

py::object Explain(const Scorer& s, py::handle first, py::handle second,
                   const std::optional<std::string>& pos) {
  const WordOrEntry items[2] = {WordOrEntryOf(first, "first"),
                                WordOrEntryOf(second, "second")};
  const std::string typed_pos = PosArgument(pos);
  struct Explained {
    host::ScoreExplanation e;
    host::SensePairScore best;
    int ranks[2];
    double factor;
    std::string sense[2], main[2], class_concept[2], hypernym;
  };
  const Explained x = WithKb(*s.kb, [&] {
    s.kb->FilePos(typed_pos);
    const std::vector<TAVRIN_ULONG> senses[2] = {
        SensesOfItem(*s.kb, items[0], typed_pos),
        SensesOfItem(*s.kb, items[1], typed_pos)};
    const host::SenseChoice rule = s.WordSenses();
    Explained made;
    made.best = host::WordScorer(s.tuning, rule).Best(senses[0], senses[1]);
    const TAVRIN_ULONG chosen[2] = {made.best.first, made.best.second};
    // Ranks as the scorer counts them: among the senses in play.
    for (int side = 0; side < 2; ++side) {
      const std::vector<int> ranks = host::SenseRanks(senses[side]);
      made.ranks[side] = 1;
      for (std::size_t i = 0; i < senses[side].size(); ++i) {
        if (senses[side][i] == chosen[side]) made.ranks[side] = ranks[i];
      }
    }
    made.factor = rule.rule == host::SenseRule::kRanked
                      ? std::pow(1.0 - rule.decay, (made.ranks[0] - 1) +
                                                       (made.ranks[1] - 1))
                      : 1.0;
    made.e = host::ExplainScore(chosen[0], chosen[1], s.tuning);
    for (int side = 0; side < 2; ++side) {
      made.sense[side] = host::SenseName(chosen[side]);
      made.main[side] = std::string(tavrin::kb::NameOf(made.e.main[side]));
      made.class_concept[side] =
          std::string(tavrin::kb::NameOf(made.e.class_concept[side]));
    }
    made.hypernym = std::string(tavrin::kb::NameOf(made.e.common_hypernym));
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
  fields["class_concepts"] =
      e.same_main ? none
                  : py::object(py::make_tuple(x.class_concept[0],
                                              x.class_concept[1]));
  fields["steps"] = e.same_main ? none : py::object(py::int_(e.steps));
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
  return ResultType("Explanation")(**fields);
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
           [](const Scorer& s, const std::string& first,
              const std::string& second, const std::optional<std::string>& pos) {
             return Best(s, first, second, pos).score;
           },
           py::arg("first"), py::arg("second"), py::arg("pos") = py::none(),
           R"(The similarity of two words: their senses' scores combined by
the sense rule ('max' by default: the best over every pair of senses), as
`tavrin-ws sim` gives it.

Words are read as the program reads them: as typed, else case folded, with
the knowledge base's word separator, or by their base forms; 'word#n' keeps
one part of speech (n, v, a, r or as the file names it), 'word@2' is one
sense as output names it. pos: the part of speech of every word that does
not name its own (--pos). UnknownWordError for a word without entries (or
a sense number the word does not have); ValueError for an unknown pos.)")
      .def("best",
           [](const Scorer& s, const std::string& first,
              const std::string& second, const std::optional<std::string>& pos) {
             return SensePairOf(Best(s, first, second, pos));
           },
           py::arg("first"), py::arg("second"), py::arg("pos") = py::none(),
           "sim() with the senses that gave it: SensePair(score, first, "
           "second), the two entry numbers. On equal scores the first pair "
           "wins (first word's senses outer, in file order).")
      .def("sense_scores", &SenseScores, py::arg("first"), py::arg("second"),
           py::arg("pos") = py::none(),
           "The score of every pair of the two words' senses, as "
           "`tavrin-ws sim --all`: a list of SensePair, first word's senses "
           "outer, in file order.")
      .def("explain", &Explain, py::arg("first"), py::arg("second"),
           py::arg("pos") = py::none(),
           R"(Why two words score what they score, as `tavrin-ws sim --explain`.

first, second: words (read as by sim()) or entry numbers. Explains the
sense pair that sim() takes, with each term of the score as the similarity
library computes it: an Explanation whose score is sim()'s, bit for bit,
and equals undamped * damping_factor * rank_factor, undamped being the sum
of bonus, class_term, frame_term and def_term in the library's order, and
rank_factor what the 'ranked' rule takes off for the senses' ranks (1.0
otherwise). main_concepts are the definitions' roots; when they differ,
class_concepts, the steps between them (255 when they share no hypernym)
and the common_hypernym (None then) make the class term, the two main
concepts' frames the frame term, and the definition term compares the
event sub-definitions where the definitions have them
(event_subdefinitions). damping is 'none', 'role pair' (a thing
under a doer and a done-to role of one event) or 'negation pair'.)")
      .def("score", &ScoreEntries, py::arg("first"), py::arg("second"),
           "The score of two entries (entry numbers, 0 to len(kb) - 1). "
           "IndexError for an entry number out of range.")
      .def("pairs", &Pairs, py::arg("pairs"), py::arg("threads") = 0,
           py::arg("pos") = py::none(),
           R"(Scores many word pairs, as `tavrin-ws pairs` does.

pairs: an iterable of (word, word): tuples, lists or other sequences of
two str (zip(firsts, seconds), a DataFrame's itertuples(index=False)),
words read as by sim(), pos for every word that names none. Returns a
float64 numpy array, one score per pair in input order, NaN for a pair with
an unknown word. threads: 0 for one per hardware thread, else 1 to 1024;
each worker has its own similarity object, and the result is the same for
every thread count. The pairs are read first (with the GIL), then scored
without it.)")
      .def("pairs_array", &PairsArray, py::arg("first"), py::arg("second"),
           py::arg("threads") = 0,
           R"(Scores pairs of entries: result[i] = score(first[i], second[i]).

first, second: arrays of entry numbers of the same shape: numpy.uint32
(copied as it is), any other integer dtype or a list of int (converted).
Returns a float64 array of that shape. IndexError when any entry number is
out of range (checked before anything is scored). Threads as for pairs().)")
      .def("neighbors", &Neighbors, py::arg("query"), py::arg("k") = 10,
           py::arg("pos") = py::none(), py::arg("candidates") = py::none(),
           py::arg("with_self") = false, py::arg("with_synonyms") = true,
           py::arg("per_word") = false, py::arg("min_score") = py::none(),
           py::arg("threads") = 0,
           R"(The entries most similar to a word, as `tavrin-ws neighbors`.

query: a word (its senses, read as by sim()) or an entry number. Scores
every entry of the dictionary, or only `candidates` (an iterable of words,
meaning their senses, and entry numbers; unknown words are left out with a
UserWarning). pos (--pos): the query word's senses and the candidates of
that part of speech only. with_self: keep the query's own senses;
with_synonyms=False (--no-synonyms): leave out entries of their synonym
groups; per_word (--per-word): one neighbour per word, its best-placed
entry; min_score (--min-score): only neighbours scoring at least this.
k: at most this many (None: no limit).

Returns a list of Neighbor(score, entry, sense, pos, query_entry,
query_sense), best first; equal scores are ordered by the query sense that
gave them, then the candidate's sense rank, then dictionary order, so the
list is the same for every thread count. Senses are ranked unless the
Scorer says otherwise.)");
}

}  // namespace tavrin::python
