// tavrin.evaluate
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "binding.h"
#include "errors.h"
#include "pair_reader.h"
#include "py_input.h"
#include "scorer.h"
#include "statistics.h"
#include "word_lookup.h"
#include "word_pair_scores.h"

namespace py = pybind11;

namespace tavrin::python {
namespace {

// Compares a Scorer's word scores with human ratings and returns the correlations together with
// the score of each pair. The data takes one of two roads: a str or path object is read as a
// dataset file, anything else is iterated as Python tuples, and both end as the same list of rated
// pairs. The str test has to come first, because a str can be iterated too. The list is then
// scored inside WithKb, and index i means the same pair in the ratings, the scores and the
// returned array.
bool IsPath(py::handle data) {
  return py::isinstance<py::str>(data) || py::hasattr(data, "__fspath__");
}

// Reads a dataset as the program's eval does: the header rule looks words
// up, so it runs under the knowledge base's lock.
std::vector<host::RatedPair> ReadDataset(const KnowledgeBase& kb,
                                         const std::string& path) {
  return WithKb(kb, [&] {
    std::ifstream file;
    Status status = host::OpenForReading(path, &file);
    std::vector<host::RatedPair> pairs;
    if (status.ok) {
      // The reader gets a test for "is a known word": a field counts as one when the lookup finds
      // at least one sense for it.
      host::RatedPairReader reader(file, path, [](std::string_view field) {
        return !host::FindTypedSenses(field).senses.empty();
      });
      host::RatedPair pair;
      while (reader.Next(&pair)) pairs.push_back(std::move(pair));
      status = reader.status();
    }
    // Covers both a file that did not open and a line that did not parse. Pairs read before a bad
    // line are dropped with the exception, so a partial dataset is not scored.
    if (!status.ok) throw DatasetError(status.message);
    return pairs;
  });
}

// Needs the GIL throughout, as it handles Python objects. It stops at the first bad item, and its
// messages count items from 0, as Python does.
std::vector<host::RatedPair> RatedPairsFrom(py::handle items) {
  std::vector<host::RatedPair> pairs;
  std::size_t index = 0;
  for (py::handle item : py::iter(items)) {
    // A str is a sequence as well, and 'abc' even has length 3 with str items, so it is excluded
    // by type to get the message about the expected shape.
    const bool shaped = py::isinstance<py::sequence>(item) &&
                        !py::isinstance<py::str>(item) &&
                        (py::len(item) == 3 || py::len(item) == 4);
    // The cast is valid only for a real sequence. Otherwise a placeholder stands in, which the
    // short-circuit on !shaped below keeps from being indexed.
    const py::sequence fields =
        shaped ? py::reinterpret_borrow<py::sequence>(item) : py::sequence();
    if (!shaped || !py::isinstance<py::str>(fields[0]) ||
        !py::isinstance<py::str>(fields[1]) ||
        (py::len(item) == 4 && !py::isinstance<py::str>(fields[3]))) {
      throw py::type_error("pair " + std::to_string(index) +
                           ": expected (word, word, rating) or (word, word, "
                           "rating, pos), found " +
                           py::repr(item).cast<std::string>());
    }
    const double rating = PyFloat_AsDouble(py::object(fields[2]).ptr());
    // PyFloat_AsDouble reports failure as -1.0 plus a pending Python error. Since -1.0 is also a
    // possible rating, only the pending error tells the two apart.
    if (PyErr_Occurred()) {
      // The pending error must go before another exception is raised in its place.
      PyErr_Clear();
      throw py::type_error("pair " + std::to_string(index) + " " +
                           py::repr(item).cast<std::string>() +
                           ": the rating must be a number, found " +
                           py::repr(fields[2]).cast<std::string>());
    }
    // One NaN or infinity would spread through the sums behind a correlation.
    if (!std::isfinite(rating)) {
      throw py::value_error("pair " + std::to_string(index) + " " +
                            py::repr(item).cast<std::string>() +
                            ": the rating must be a finite number");
    }
    host::RatedPair pair;
    // Line numbers count from 1: the item called "pair 2" in messages gets line number 3.
    pair.line_number = index + 1;
    pair.word1 = py::object(fields[0]).cast<std::string>();
    pair.word2 = py::object(fields[1]).cast<std::string>();
    pair.rating = rating;
    if (py::len(item) == 4) pair.pos = py::object(fields[3]).cast<std::string>();
    pairs.push_back(std::move(pair));
    ++index;
  }
  return pairs;
}

py::object Evaluate(const Scorer& s, py::handle data, long long threads,
                    const std::optional<std::string>& pos) {
  // Settled before the data is touched, so a generator is not consumed first.
  const unsigned jobs = ThreadCount(threads);
  std::vector<host::RatedPair> pairs =
      IsPath(data) ? ReadDataset(*s.kb, PathText(data)) : RatedPairsFrom(data);
  const std::vector<std::optional<double>> scores = WithKb(*s.kb, [&] {
    // Called for its check alone; the result is not used.
    if (pos) s.kb->FilePos(*pos);
    // The call's pos wins over the dataset's column, as --pos does.
    if (pos) {
      for (host::RatedPair& pair : pairs) pair.pos = *pos;
    }
    return host::ScoreWordPairs(
        s.tuning, s.WordSenses(), jobs, pairs.size(), [&](std::size_t i) {
          return host::WordPairView{pairs[i].word1, pairs[i].word2, false,
                                    pairs[i].pos};
        });
  });
  // Ratings are kept for unscored pairs too, so that ratings[i] and scores[i] stay aligned.
  std::vector<double> ratings;
  ratings.reserve(pairs.size());
  for (const host::RatedPair& pair : pairs) ratings.push_back(pair.rating);
  const host::Evaluation e = host::Evaluate(ratings, scores);

  // Python objects are created only after WithKb has returned and the GIL is held again.
  py::array_t<double> per_pair(static_cast<py::ssize_t>(scores.size()));
  double* out = per_pair.mutable_data();
  for (std::size_t i = 0; i < scores.size(); ++i) {
    out[i] = scores[i] ? *scores[i] : std::numeric_limits<double>::quiet_NaN();
  }
  auto optional = [](const std::optional<double>& value) {
    // Both branches are widened to py::object because a conditional expression needs one common
    // type.
    return value ? py::object(py::float_(*value)) : py::object(py::none());
  };
  return ResultType("Evaluation")(e.pairs, e.covered, optional(e.coverage),
                                  optional(e.spearman), optional(e.pearson),
                                  per_pair);
}

}  // namespace

void BindEvaluate(py::module_& module) {
  module.def("evaluate", &Evaluate, py::arg("scorer"), py::arg("data"),
             py::arg("threads") = 0, py::arg("pos") = py::none(),
             R"(Correlates a Scorer's word scores with human ratings, as
`tavrin-ws eval` does.

data: the path (str or os.PathLike) of a rated dataset, read as the
program reads it (`word1 TAB word2 TAB rating` lines; a first line naming
the columns, or whose third field is not a number and whose first two are
no words, is a header; a header field "pos" names a part-of-speech column;
blank lines are skipped; further columns are ignored), or an iterable of
(word, word, rating) or (word, word, rating, pos). pos: the part of speech
of every word that names none, over the dataset's column (--pos).
DatasetError (with file:line) for a malformed file.

Returns Evaluation(pairs, covered, coverage, spearman, pearson, scores):
pairs with an unknown word are left out of the correlations and counted
against coverage (covered / pairs); Spearman ranks ties by their average
rank; a correlation that is undefined (fewer than two covered pairs, or no
spread) is None. scores holds every pair's score, NaN where left out. Like
gensim's evaluate_word_pairs without the p-values: its out-of-vocabulary
ratio is 100 * (1 - coverage).)");
}

}  // namespace tavrin::python
