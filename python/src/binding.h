// binding.h - what the binding files share: the functions that add each
// part to the module, running code on the knowledge base without the GIL,
// and the module's result types.
#ifndef TAVRIN_PYTHON_BINDING_H_
#define TAVRIN_PYTHON_BINDING_H_

#include <pybind11/pybind11.h>

#include <memory>
#include <utility>

#include "knowledge_base.h"

namespace tavrin::python {

void BindKnowledgeBase(pybind11::module_& module);
void BindScorer(pybind11::module_& module);
void BindEvaluate(pybind11::module_& module);
// engine() and set_engine().
void BindEngine(pybind11::module_& module);
// words(), `in` and iteration, on the class BindKnowledgeBase makes.
void BindWords(
    pybind11::class_<KnowledgeBase, std::shared_ptr<KnowledgeBase>>& cls);
// _score_pair_block, the pair reader over a block of a file (tavrin.dask).
void BindPairBlocks(pybind11::module_& module);
// synset_name(), gloss(), synonyms(), hypernyms() and senses(), and the
// named tuple Sense, on the same class.
void BindSenses(
    pybind11::module_& module,
    pybind11::class_<KnowledgeBase, std::shared_ptr<KnowledgeBase>>& cls);
// The named tuples SensePair, Neighbor, Explanation, Relatedness and
// Evaluation.
void DefineResultTypes(pybind11::module_& module);

// The result type `name` of the module (a named tuple).
pybind11::object ResultType(const char* name);

// Runs `body` with the GIL released and `kb` held for reading (see
// knowledge_base.h for the order of the two); `body` must not touch Python
// objects. Its result is returned once the GIL is back.
template <typename Body>
auto WithKb(const KnowledgeBase& kb, Body&& body) {
  pybind11::gil_scoped_release release;
  KnowledgeBase::Reading reading(kb);
  return std::forward<Body>(body)();
}

}  // namespace tavrin::python

#endif  // TAVRIN_PYTHON_BINDING_H_
