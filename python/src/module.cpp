// The extension module tavrin._tavrin; the package tavrin re-exports it.
#include <pybind11/pybind11.h>

#include <vector>

#include "binding.h"
#include "errors.h"

namespace py = pybind11;

namespace tavrin::python {

// Makes each named tuple while the module is being initialised and hangs it on the module object
// it is given. ResultType later fetches the classes by these same names, so a name changed here
// must change in its callers too.
void DefineResultTypes(py::module_& module) {
  const py::object named_tuple =
      py::module_::import("collections").attr("namedtuple");
  struct Type {
    const char* name;
    std::vector<const char*> fields;
    const char* doc;
  };
  // The field order is the positional order of the finished tuple. Neighbors fills Neighbor by
  // position, so moving a field here without moving its argument there mislabels values silently.
  // Explain fills Explanation and Relatedness by keyword, so there a missing, extra or misspelt
  // name raises TypeError at the call instead.
  const Type types[] = {
      {"SensePair",
       {"score", "first", "second"},
       "A score and the two entries (senses) that gave it."},
      {"Neighbor",
       {"score", "entry", "sense", "pos", "query_entry", "query_sense"},
       "One entry of a neighbour list: its score, the entry and its name "
       "('puppy@1') and part of speech, and the sense of the query that gave "
       "the score (entry and name)."},
      {"Explanation",
       {"score", "first", "second", "first_sense", "second_sense", "ranks",
        "rank_factor", "main_concepts", "same_main", "bonus",
        "first_matches_second", "second_matches_first", "class_concepts",
        "steps", "common_hypernym", "class_term", "frames", "frame_matches",
        "frame_nodes", "frame_term", "def_matches", "def_nodes",
        "event_subdefinitions", "def_term", "damping", "damping_factor",
        "undamped", "relatedness"},
       "Scorer.explain(): the sense pair sim() takes and each term of its "
       "score (see Scorer.explain)."},
      {"Relatedness",
       {"link", "link_kind", "bridge", "bridge_entry", "bridge_sense",
        "mention", "mentioned_word", "overlap", "shared_words", "topic",
        "shared_topic", "raised", "similarity", "score"},
       "Explanation.relatedness under measure='relatedness': what raised "
       "the sense pair above its similarity, each term in [0, 1] (0 when "
       "it did not raise it, and its names None): a link between the two "
       "senses and its kind; a bridge, the entry and sense of a derived "
       "sense of the other's part of speech; one gloss naming the other's "
       "word; gloss words shared (shared_words, empty when the overlap is "
       "with a hypernym's gloss); a topic both senses belong to. raised "
       "combines them (1 - the product of 1 - each, lowered for senses "
       "after the first); score, the larger of raised and the pair's "
       "similarity, is what the sense rule's factor then multiplies."},
      {"Evaluation",
       {"pairs", "covered", "coverage", "spearman", "pearson", "scores"},
       "The result of evaluate(): the number of rated pairs, how many had "
       "both words known, their share (None without pairs), Spearman's and "
       "Pearson's correlation of the covered pairs' scores with their "
       "ratings (None when undefined), and every pair's score (NaN where "
       "left out)."},
  };
  for (const Type& type : types) {
    py::list fields;
    for (const char* field : type.fields) fields.append(field);
    py::object made = named_tuple(type.name, fields);
    // Pickle stores a class as its module plus its name, so instances can be pickled only while
    // the package tavrin exposes each of these names.
    made.attr("__module__") = "tavrin";
    made.attr("__doc__") = type.doc;
    module.attr(type.name) = made;
  }
}

// Looks the class up on every call instead of keeping a static handle, so no Python object is left
// to release after the interpreter has shut down. Needs the GIL, and a name that DefineResultTypes
// did not set raises AttributeError.
py::object ResultType(const char* name) {
  return py::module_::import("tavrin._tavrin").attr(name);
}

}  // namespace tavrin::python

PYBIND11_MODULE(_tavrin, module) {
  module.doc() =
      "The compiled part of the tavrin package; use it through `import "
      "tavrin`.";
  // An exception from any of these steps makes the import of the extension fail as a whole, so
  // Python code never sees a module with only some of its classes. DefineResultTypes is handed the
  // module because its own import has not finished yet.
  tavrin::python::RegisterErrors(module);
  tavrin::python::DefineResultTypes(module);
  tavrin::python::BindKnowledgeBase(module);
  tavrin::python::BindScorer(module);
  tavrin::python::BindEvaluate(module);
  tavrin::python::BindPairBlocks(module);
  tavrin::python::BindEngine(module);
}
