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
#include "scorer_calls.h"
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

// Gives Python the Scorer: fixed settings (tuning, sense rule, measure) plus a shared handle on
// one knowledge base. The settings are validated once, in MakeScorer, so the scoring calls do not
// check them again. A call first turns its Python arguments into C++ values, then works inside
// WithKb, where a given part of speech is checked before words are looked up, and builds its
// Python results outside. Single calls create a WordScorer of their own; bulk calls hand arrays,
// or a function from index to pair, to a scorer that runs on several threads.
constexpr char kClassDoc[] = R"(Scores words and entries of one KnowledgeBase.

Scorer(kb, alpha=1.5, w_class=0.5, w_frame=0.125, w_def=0.25, bonus=0.125,
       senses=None, measure='similarity')

The five tuning values are those of tavrin-ws (--alpha, --w-class, ...),
with the same defaults, under which an entry scores exactly 1.0 against
itself; alpha must be greater than 0, the weights at least 0. senses is how
the scores of two words' senses make one word score: 'weighted' (every
pair, each lowered by its two senses' weights, ((uses + 1) / (uses of the
word's commonest sense + 1)) ** 0.2; the same as 'max' on a knowledge base
without use counts), 'max' (the best over every pair of senses), 'first'
(the best over the senses of rank 1, one per part of speech) or 'ranked'
(every pair, lowered by 0.9 per rank step of either sense); None takes the
program's default, 'weighted', which neighbors() (and most_similar())
weigh at full strength (exponent 1), or rank instead on a knowledge base
without use counts. measure is what
each sense pair's score says: 'similarity' (the library's score) or
'relatedness' (tavrin-ws --measure relatedness: the similarity, raised by
the links, derivations and glosses the two senses share), for every call.

Thread safety: a Scorer has no state that calls share; each call makes its
own similarity objects (bulk calls one per worker thread) and releases the
GIL while it scores, so several Python threads may use one Scorer at once
and each gets exactly the numbers it would get alone. If another thread
replaces the knowledge base (KnowledgeBase.load()), the load waits for
running calls, and later calls raise KnowledgeBaseError.

Scores are the library's doubles; tavrin-ws prints them with six decimals.)";

// An empty result means that the caller named no rule, which is not the same as naming 'weighted':
// the default is settled later, and neighbors() settles it differently from sim(). Names are
// matched exactly, so 'Max' is refused.
std::optional<host::SenseChoice> ParseSenses(const std::optional<std::string>& rule) {
  if (!rule) return std::nullopt;
  // Only the rule is set below; the other fields, such as the decay, keep their default values.
  host::SenseChoice choice;
  if (*rule == "max") {
    choice.rule = host::SenseRule::kMax;
  } else if (*rule == "first") {
    choice.rule = host::SenseRule::kFirst;
  } else if (*rule == "ranked") {
    choice.rule = host::SenseRule::kRanked;
  } else if (*rule == "weighted") {
    choice.rule = host::SenseRule::kWeighted;
  } else {
    throw py::value_error("invalid senses '" + *rule +
                          "': expected 'weighted', 'max', 'first', 'ranked' "
                          "or None");
  }
  return choice;
}

// The reverse of ParseSenses. An unset rule comes back as None and not as the default's name, so
// passing the value to a new Scorer gives the same behaviour. A new rule needs a case here, a
// branch in ParseSenses and one in _neighbor_rule.
py::object SensesName(const Scorer& scorer) {
  if (!scorer.senses) return py::none();
  switch (scorer.senses->rule) {
    case host::SenseRule::kFirst:
      return py::str("first");
    case host::SenseRule::kRanked:
      return py::str("ranked");
    case host::SenseRule::kWeighted:
      return py::str("weighted");
    case host::SenseRule::kMax:
    // Shares the last return, so that the function yields a value for an unlisted enumerator as
    // well.
    default:
      return py::str("max");
  }
}

// Python hands over a double, while the score is computed with a float. The narrowed value is what
// gets stored, and is_alpha picks the stricter rule: 0 is allowed for a weight but not for alpha.
float TuningValue(const char* name, double value, bool is_alpha) {
  float narrowed = 0;
  // An empty text means the value is acceptable; only then is the narrowed number used.
  const std::string problem =
      host::TuningValueProblem(value, is_alpha, &narrowed);
  if (!problem.empty()) {
    // Shows the double as the caller passed it, through Python's repr, and not the narrowed float:
    // -0.1 is reported as -0.1.
    throw py::value_error("invalid value " + py::repr(py::float_(value)).cast<std::string>() +
                          " for " + name + ": " + problem);
  }
  return narrowed;
}

// Checks one argument after another and throws at the first bad one, so Python never receives a
// half-filled Scorer. With two bad arguments, the message names the one that comes first in the
// order below.
Scorer MakeScorer(std::shared_ptr<KnowledgeBase> kb, double alpha,
                  double w_class, double w_frame, double w_def, double bonus,
                  const std::optional<std::string>& senses,
                  const std::string& measure) {
  // pybind11 passes None for a shared_ptr argument as an empty pointer, which the lines below
  // would dereference.
  if (!kb) throw py::type_error("Scorer needs a KnowledgeBase, not None");
  Scorer scorer;
  scorer.tuning.alpha = TuningValue("alpha", alpha, true);
  scorer.tuning.w_class = TuningValue("w_class", w_class, false);
  scorer.tuning.w_frame = TuningValue("w_frame", w_frame, false);
  scorer.tuning.w_def = TuningValue("w_def", w_def, false);
  scorer.tuning.bonus = TuningValue("bonus", bonus, false);
  scorer.senses = ParseSenses(senses);
  // The result is optional: an unknown name gives an empty value and not a fallback measure.
  const std::optional<host::Measure> parsed = host::ParseMeasure(measure);
  if (!parsed) {
    throw py::value_error("invalid measure '" + measure +
                          "': expected 'similarity' or 'relatedness'");
  }
  scorer.measure = *parsed;
  // A Scorer over a replaced knowledge base would only ever fail.
  if (!kb->IsCurrent()) {
    // Constructed only for the exception, so the message is the same one that later calls would
    // give.
    KnowledgeBase::Reading check(*kb);  // throws the replaced message
  }
  // Moved last, because the checks above still use the pointer. The knowledge base can be replaced
  // after this point, which is why each call goes through WithKb again.
  scorer.kb = std::move(kb);
  return scorer;
}

// Creates a Python object, so it must be called with the GIL held, outside WithKb.
py::object SensePairOf(const host::SensePairScore& best) {
  return ResultType("SensePair")(best.score, best.first, best.second);
}

// Shared by sim() and best(). It returns a plain struct, so that no Python object is needed while
// the GIL is released.
host::SensePairScore Best(const Scorer& s, const std::string& first,
                          const std::string& second,
                          const std::optional<std::string>& pos) {
  return WithKb(*s.kb, [&] {
    // Checked even if both words name their own part of speech, so a bad pos argument is not
    // silently ignored.
    s.kb->FilePos(PosArgument(pos));
    // An unknown word raises here; if both are unknown, the message is about the first.
    const std::vector<TAVRIN_ULONG> a = s.kb->SensesOf(first, PosArgument(pos));
    const std::vector<TAVRIN_ULONG> b = s.kb->SensesOf(second, PosArgument(pos));
    // The WordScorer is a temporary that belongs to this call, which is what lets several threads
    // use one Scorer at once.
    return host::WordScorer(s.tuning, s.WordSenses()).Best(a, b);
  });
}

py::list SenseScores(const Scorer& s, const std::string& first,
                     const std::string& second,
                     const std::optional<std::string>& pos) {
  // Scores are collected as plain structs first; the Python list is filled below, once the GIL is
  // held again.
  const std::vector<host::SensePairScore> all = WithKb(*s.kb, [&] {
    s.kb->FilePos(PosArgument(pos));
    const std::vector<TAVRIN_ULONG> a = s.kb->SensesOf(first, PosArgument(pos));
    const std::vector<TAVRIN_ULONG> b = s.kb->SensesOf(second, PosArgument(pos));
    // One scorer serves the whole grid of senses, so its set-up is paid for once per call.
    host::WordScorer scorer(s.tuning, s.WordSenses());
    std::vector<host::SensePairScore> scores;
    // The nesting fixes the documented order: with 2 and 3 senses the 6 results run (0,0), (0,1),
    // (0,2), (1,0), (1,1), (1,2) by position in the two lists.
    for (TAVRIN_ULONG x : a) {
      for (TAVRIN_ULONG y : b) {
        // Uses the same PairScore call as score(), so a row agrees with score() for the same two
        // entries.
        scores.push_back({scorer.PairScore(x, y), x, y});
      }
    }
    return scores;
  });
  py::list result;
  for (const host::SensePairScore& score : all) result.append(SensePairOf(score));
  return result;
}

// Takes signed numbers so that a negative one reaches CheckedEntry. It is then out of range and
// does not count from the end as a Python list index would.
double ScoreEntries(const Scorer& s, long long first, long long second) {
  return WithKb(*s.kb, [&] {
    // Both numbers are checked before the scorer is made.
    const TAVRIN_ULONG a = s.kb->CheckedEntry(first);
    const TAVRIN_ULONG b = s.kb->CheckedEntry(second);
    return host::WordScorer(s.tuning, s.WordSenses()).PairScore(a, b);
  });
}

py::array_t<double> Pairs(const Scorer& s, py::handle pairs, long long threads,
                          const std::optional<std::string>& pos) {
  const unsigned jobs = ThreadCount(threads);
  // Reads the whole iterable while the GIL is held. The scoring function below then works from
  // this copy and does not call into Python.
  const WordPairs words = WordPairs::From(pairs);
  const std::string typed_pos = PosArgument(pos);
  // Allocating the array needs the GIL, so it happens before WithKb. Inside, only the raw pointer
  // is used, which needs no GIL; the array outlives the call and keeps the memory valid.
  py::array_t<double> result(static_cast<py::ssize_t>(words.size()));
  double* out = result.mutable_data();
  WithKb(*s.kb, [&] {
    s.kb->FilePos(typed_pos);
    // Returns one optional per index, in input order, so the loop below can copy by position
    // whatever the number of jobs.
    const std::vector<std::optional<double>> scores = host::ScoreWordPairs(
        s.tuning, s.WordSenses(), jobs, words.size(), [&](std::size_t i) {
          // May run on several worker threads at once: it reads shared data and changes only its
          // own local pair. Keep it free of Python calls and of writes to captured variables.
          host::WordPairView pair = words.At(i);
          pair.pos = typed_pos;
          return pair;
        });
    for (std::size_t i = 0; i < scores.size(); ++i) {
      // An unknown word does not stop a bulk call, in contrast to sim(): its pair becomes NaN and
      // the others keep their places.
      out[i] = scores[i] ? *scores[i] : std::numeric_limits<double>::quiet_NaN();
    }
    // WithKb passes on what the function returns; there is nothing to pass on here, so the value
    // is a dummy.
    return 0;
  });
  return result;
}

py::array_t<double> PairsArray(const Scorer& s, py::handle first,
                               py::handle second, long long threads) {
  const unsigned jobs = ThreadCount(threads);
  // The second argument is the name for error messages. Conversion happens with the GIL held,
  // before anything is scored.
  const EntryNumbers a = EntryNumbersFrom(first, "first");
  const EntryNumbers b = EntryNumbersFrom(second, "second");
  // Compares shapes and not just sizes: (2, 3) and (3, 2) both hold 6 numbers but would pair up
  // the wrong ones.
  if (a.shape != b.shape) {
    throw py::value_error("first and second must have the same shape");
  }
  // The result takes the inputs' shape but is filled as a flat block. numpy lays a new array out
  // row by row, so flat position 5 of shape (2, 3) is result[1, 2].
  py::array_t<double> result(a.shape);
  double* out = result.mutable_data();
  WithKb(*s.kb, [&] {
    // Both arrays are checked in full before the first score is computed: the scoring loop gets
    // raw pointers, and a bad number late in the input must not surface halfway through.
    s.kb->CheckEntries(a.values);
    s.kb->CheckEntries(b.values);
    host::ScoreEntryPairs(s.tuning, jobs, a.values.size(), a.values.data(),
                          b.values.data(), out);
    return 0;
  });
  return result;
}

}  // namespace

void BindScorer(py::module_& module) {
  // Supplies the Python defaults from the C++ ones, so the signature follows a change there. They
  // are widened to double because the constructor takes doubles and narrows them again.
  const Tuning defaults;
  // The settings are exposed as read-only properties, so a Scorer cannot change while another
  // thread scores with it. The kb property casts const away because the class is registered with a
  // shared_ptr to a non-const KnowledgeBase.
  py::class_<Scorer>(module, "Scorer", kClassDoc)
      .def(py::init(&MakeScorer), py::arg("kb"),
           py::arg("alpha") = static_cast<double>(defaults.alpha),
           py::arg("w_class") = static_cast<double>(defaults.w_class),
           py::arg("w_frame") = static_cast<double>(defaults.w_frame),
           py::arg("w_def") = static_cast<double>(defaults.w_def),
           py::arg("bonus") = static_cast<double>(defaults.bonus),
           py::arg("senses") = py::none(),
           py::arg("measure") = "similarity")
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
                             "'weighted', 'max', 'first', 'ranked', or None "
                             "for the program's default ('weighted').")
      .def_property_readonly(
          "measure",
          [](const Scorer& s) { return std::string(host::MeasureName(s.measure)); },
          "'similarity' (the library's score) or 'relatedness' (the same, "
          "raised by what the senses' links and glosses tie together).")
      .def("__repr__",
           [](const Scorer& s) {
             // Reads only the Scorer's own fields and the stored path, not the knowledge base's
             // contents, so it works after a replacement too. The tuning values are the stored
             // floats: alpha=0.1 prints as 0.10000000149011612. The measure is added only when it
             // is not the default.
             const py::object rule = SensesName(s);
             return "<tavrin.Scorer '" + s.kb->path() + "' alpha=" +
                    py::repr(py::float_(s.tuning.alpha)).cast<std::string>() +
                    " w_class=" +
                    py::repr(py::float_(s.tuning.w_class)).cast<std::string>() +
                    " w_frame=" +
                    py::repr(py::float_(s.tuning.w_frame)).cast<std::string>() +
                    " w_def=" +
                    py::repr(py::float_(s.tuning.w_def)).cast<std::string>() +
                    " bonus=" +
                    py::repr(py::float_(s.tuning.bonus)).cast<std::string>() +
                    " senses=" + py::repr(rule).cast<std::string>() +
                    (s.measure == host::Measure::kRelatedness
                         ? " measure='relatedness'>"
                         : ">");
           })
      .def("sim",
           [](const Scorer& s, const std::string& first,
              const std::string& second, const std::optional<std::string>& pos) {
             // Drops the senses that Best found, so sim() and best() cannot disagree on a score.
             return Best(s, first, second, pos).score;
           },
           py::arg("first"), py::arg("second"), py::arg("pos") = py::none(),
           R"(The similarity of two words: their senses' scores combined by
the sense rule ('weighted' by default: the best over every pair of
senses, each lowered by its senses' weights for their uses), as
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
             // Best has returned by the time SensePairOf runs, so the GIL is held for making the
             // Python object.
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
library computes it: an Explanation whose score is sim()'s, bit for bit.
Under measure='similarity' it equals undamped * damping_factor *
rank_factor, and relatedness is None. Under measure='relatedness' those
terms make the pair's similarity, and relatedness is a Relatedness: what
the pair's links and glosses add (the lines `tavrin-ws sim --explain
--measure relatedness` prints after the similarity's), and score equals
relatedness.score * rank_factor. undamped is the sum of bonus,
class_term, frame_term and def_term in the library's order, and
rank_factor what the sense rule takes off for the senses' ranks or uses
(1.0 when nothing). main_concepts are the definitions' roots; when they differ,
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
two str (zip(firsts, seconds), a DataFrame's itertuples(index=False)), or
a pandas DataFrame of two columns of words, row by row;
words read as by sim(), pos for every word that names none. Returns a
float64 numpy array, one score per pair in input order, NaN for a pair with
an unknown word. threads: 0 for one per hardware thread, else 1 to 1024;
each worker has its own similarity object, and the result is the same for
every thread count. The pairs are read first (with the GIL), then scored
without it.)")
      .def("_neighbor_rule",
           [](const Scorer& s) {
             // Declared outside the function below because its name and decay are still needed
             // after WithKb has returned.
             host::SenseChoice rule;
             // Computed without the GIL, handed to Python with it.
             const std::vector<double> weights = WithKb(*s.kb, [&] {
               // Resolved inside WithKb, since the default depends on whether the loaded knowledge
               // base has use counts.
               rule = s.NeighbourSenses();
               std::vector<double> made;
               // Other rules need no weight per entry, so the array handed to Python is then
               // empty, with length 0.
               if (rule.rule != host::SenseRule::kWeighted) return made;
               // One slot per entry, so that the entry number is the index into the array.
               made.resize(host::EntryCount());
               for (TAVRIN_ULONG e = 0; e < made.size(); ++e) {
                 // By the formula in the class text at full strength, a sense with 3 uses beside a
                 // commonest sense with 7 weighs (3 + 1) / (7 + 1) = 0.5. The exponent 0.2 used
                 // for word scores would give about 0.87.
                 made[e] = host::SenseWeight(rule, e);
               }
               return made;
             });
             py::array_t<double> array(static_cast<py::ssize_t>(weights.size()));
             // Copying an empty vector does nothing, so the rules without weights need no special
             // case.
             std::copy(weights.begin(), weights.end(), array.mutable_data());
             // SensesName cannot serve here: it reports what the caller chose, possibly None,
             // while this needs the rule that was settled on.
             const char* name = rule.rule == host::SenseRule::kWeighted
                                    ? "weighted"
                                : rule.rule == host::SenseRule::kRanked
                                    ? "ranked"
                                : rule.rule == host::SenseRule::kFirst
                                    ? "first"
                                    : "max";
             // The decay is returned whatever the rule is, so the receiver must look at the name
             // first to know whether the decay or the weights apply.
             return py::make_tuple(name, rule.decay, array);
           },
           "The sense rule of neighbors() (its name and decay) and, under "
           "'weighted', each entry's weight, for the queries written in "
           "Python.")
      .def("pairs_array", &PairsArray, py::arg("first"), py::arg("second"),
           py::arg("threads") = 0,
           R"(Scores pairs of entries: result[i] = score(first[i], second[i]).

first, second: arrays of entry numbers of the same shape: numpy.uint32
(copied as it is), any other integer dtype or a list of int (converted).
Returns a float64 array of that shape. IndexError when any entry number is
out of range (checked before anything is scored). Threads as for pairs().)")
      .def("neighbors", &Neighbors, py::arg("query"), py::arg("k") = 10,
           py::arg("pos") = py::none(), py::arg("candidate_pos") = py::none(),
           py::arg("candidates") = py::none(),
           py::arg("with_self") = false, py::arg("with_synonyms") = true,
           py::arg("per_word") = false, py::arg("min_score") = py::none(),
           py::arg("threads") = 0, py::arg("lang") = py::none(),
           R"(The entries most similar to a word, as `tavrin-ws neighbors`.

query: a word (its senses, read as by sim()) or an entry number. Scores
every entry of the dictionary, or only `candidates` (an iterable of words,
meaning their senses, and entry numbers; unknown words are left out with a
UserWarning). pos (--pos): the query word's senses and the candidates of
that part of speech only; candidate_pos: the candidates of that part of
speech only, whatever the query's senses (it wins over pos for the
candidates; an entry-number query is one sense whatever pos). with_self: keep the query's own senses;
with_synonyms=False (--no-synonyms): leave out entries of their synonym
groups; per_word (--per-word): one neighbour per word, its best-placed
entry; min_score (--min-score): only neighbours scoring at least this;
lang (--lang): 'zh' for candidates whose word holds a Han character only,
'en' for the others (ValueError for anything else).
k: at most this many (None: no limit).

Returns a list of Neighbor(score, entry, sense, pos, query_entry,
query_sense), best first; equal scores are ordered by the query sense that
gave them, then the candidate's sense rank, then dictionary order, so the
list is the same for every thread count. Senses are weighed by their uses
at full strength, or ranked on a knowledge base without use counts,
unless the Scorer names another rule.)");
}

}  // namespace tavrin::python
