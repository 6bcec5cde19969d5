// tavrin.engine() and tavrin.set_engine(): which engine scores sense pairs.
#include <pybind11/pybind11.h>

#include <string>

#include "binding.h"
#include "precomputed_scorer.h"

namespace py = pybind11;

namespace tavrin::python {

// Adds two module functions that read and change one process-wide setting, the default scoring
// engine. The enum crosses to Python as a string, so both functions must keep the same two
// spellings: what engine() returns can be passed back to set_engine() to restore it.
void BindEngine(py::module_& module) {
  module.def(
      "engine",
      [] {
        // A value other than kLibrary reads as 'precomputed'.
        return host::DefaultScoreEngine() == host::ScoreEngine::kLibrary
                   ? "library"
                   : "precomputed";
      },
      "The engine that scores sense pairs: 'precomputed' (the default) or "
      "'library'.");
  module.def(
      "set_engine",
      [](const std::string& name) {
        if (name == "precomputed") {
          host::SetDefaultScoreEngine(host::ScoreEngine::kPrecomputed);
        } else if (name == "library") {
          host::SetDefaultScoreEngine(host::ScoreEngine::kLibrary);
        } else {
          // Matching is exact and case sensitive: 'Library' ends here, before a setter is called,
          // so the engine in force stays. Python sees a ValueError.
          throw py::value_error("invalid engine '" + name +
                                "': expected 'precomputed' or 'library'");
        }
      },
      py::arg("name"),
      R"(Chooses the engine that scores sense pairs, for the whole process.

'precomputed' (the default) fetches what each entry needs from the knowledge
base once, then scores from that; 'library' asks the similarity library
(CountWS) for every pair, as tavrin-ws --engine library does. Both give the
same scores to the last bit; the library is there to check the other. Calls
already running keep the engine they started with.)");
}

}  // namespace tavrin::python
