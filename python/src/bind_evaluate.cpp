// tavrin.evaluate
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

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

bool IsPath(py::handle data) {
  return py::isinstance<py::str>(data) || py::hasattr(data, "__fspath__");
}

std::vector<host::RatedPair> ReadDataset(const std::string& path) {
  std::vector<host::RatedPair> pairs;
  Status status;
  {
    py::gil_scoped_release release;
    std::ifstream file;
    status = host::OpenForReading(path, &file);
    if (status.ok) status = host::ReadRatedPairs(file, path, &pairs);
  }
  if (!status.ok) throw DatasetError(status.message);
  return pairs;
}

std::vector<host::RatedPair> RatedPairsFrom(py::handle triples) {
  std::vector<host::RatedPair> pairs;
  std::size_t index = 0;
  for (py::handle item : py::iter(triples)) {
    const bool shaped = py::isinstance<py::sequence>(item) &&
                        !py::isinstance<py::str>(item) && py::len(item) == 3;
    const py::sequence triple =
        shaped ? py::reinterpret_borrow<py::sequence>(item) : py::sequence();
    if (!shaped || !py::isinstance<py::str>(triple[0]) ||
        !py::isinstance<py::str>(triple[1])) {
      throw py::type_error("pair " + std::to_string(index) +
                           ": expected (word, word, rating), found " +
                           py::repr(item).cast<std::string>());
    }
    const double rating = PyFloat_AsDouble(py::object(triple[2]).ptr());
    if (PyErr_Occurred()) throw py::error_already_set();
    if (!std::isfinite(rating)) {
      throw py::value_error("pair " + std::to_string(index) +
                            ": the rating must be a finite number");
    }
    host::RatedPair pair;
    pair.line_number = index + 1;
    pair.word1 = py::object(triple[0]).cast<std::string>();
    pair.word2 = py::object(triple[1]).cast<std::string>();
    pair.rating = rating;
    pairs.push_back(std::move(pair));
    ++index;
  }
  return pairs;
}

py::object Evaluate(const Scorer& s, py::handle data, long long threads) {
  const unsigned jobs = ThreadCount(threads);
  const std::vector<host::RatedPair> pairs =
      IsPath(data) ? ReadDataset(PathText(data)) : RatedPairsFrom(data);
  const std::vector<std::optional<double>> scores = WithKb(*s.kb, [&] {
    return host::ScoreWordPairs(
        s.tuning, s.WordSenses(), jobs, pairs.size(), [&](std::size_t i) {
          return host::WordPairView{pairs[i].word1, pairs[i].word2};
        });
  });
  std::vector<double> ratings;
  ratings.reserve(pairs.size());
  for (const host::RatedPair& pair : pairs) ratings.push_back(pair.rating);
  const host::Evaluation e = host::Evaluate(ratings, scores);

  py::array_t<double> per_pair(static_cast<py::ssize_t>(scores.size()));
  double* out = per_pair.mutable_data();
  for (std::size_t i = 0; i < scores.size(); ++i) {
    out[i] = scores[i] ? *scores[i] : std::numeric_limits<double>::quiet_NaN();
  }
  auto optional = [](const std::optional<double>& value) {
    return value ? py::object(py::float_(*value)) : py::object(py::none());
  };
  return ResultType("Evaluation")(e.pairs, e.covered, optional(e.coverage),
                                  optional(e.spearman), optional(e.pearson),
                                  per_pair);
}

}  // namespace

void BindEvaluate(py::module_& module) {
  module.def("evaluate", &Evaluate, py::arg("scorer"), py::arg("data"),
             py::arg("threads") = 0,
             R"(Correlates a Scorer's word scores with human ratings, as
`tavrin-ws eval` does.

data: the path (str or os.PathLike) of a rated dataset, `word1 TAB word2
TAB rating` lines (a first line whose third field is not a number is a
header; blank lines are skipped; further columns are ignored), or an
iterable of (word, word, rating). DatasetError (with file:line) for a
malformed file.

Returns Evaluation(pairs, covered, coverage, spearman, pearson, scores):
pairs with an unknown word are left out of the correlations and counted
against coverage (covered / pairs); Spearman ranks ties by their average
rank; a correlation that is undefined (fewer than two covered pairs, or no
spread) is None. scores holds every pair's score, NaN where left out. Like
gensim's evaluate_word_pairs without the p-values: its out-of-vocabulary
ratio is 100 * (1 - coverage).)");
}

}  // namespace tavrin::python
