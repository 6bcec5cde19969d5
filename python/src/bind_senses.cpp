// What a tavrin.KnowledgeBase tells about senses for people: synset names,
// glosses, synonyms and hypernyms of entries, and a word's senses.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "binding.h"
#include "knowledge_base.h"
#include "sense_text.h"
#include "tavrin_kb_senses.h"
#include "word_lookup.h"

namespace py = pybind11;

namespace tavrin::python {
namespace {

// Each call makes a new, distinct Python class, so BindSenses calls it once and uses that one
// object both as the module's Sense and for the tuples of senses(). With two calls, isinstance
// against the module's type would fail.
py::object SenseType() {
  // The order here is the order of the positional arguments in ToSense; a field added or moved
  // needs the same change there.
  static const char* const kFields[] = {
      "entry", "sense",     "synset",   "pos",     "gloss",
      "examples", "synonyms", "hypernyms", "antonyms"};
  py::list fields;
  for (const char* field : kFields) fields.append(field);
  py::object made =
      py::module_::import("collections").attr("namedtuple")("Sense", fields);
  // namedtuple fills this in from the calling Python frame, so it is set by hand; Python's repr of
  // the class and pickle's lookup of it both go by this name.
  made.attr("__module__") = "tavrin";
  made.attr("__doc__") =
      "One sense of a word, as KnowledgeBase.senses() gives it: the entry "
      "number, its name ('bank@2'), its synset name ('depository_financial_"
      "institution.n.01', None when the knowledge base names no senses), "
      "part of speech, gloss (the definition in the file notation when the "
      "knowledge base has no gloss), examples, synonyms (names such as "
      "'banking_concern@1'), and hypernyms and antonyms (synset names).";
  return made;
}

// Creates Python objects and so needs the GIL: senses() calls it after WithKb has returned. The
// gloss comes apart from s because senses() passes GlossOrDefinition's text.
py::object ToSense(const py::object& type, const host::SenseText& s,
                   const std::string& gloss) {
  // py::none and py::str are unrelated types, so one branch is spelled py::object to give the
  // conditional a common type.
  return type(s.entry, s.sense,
              s.synset.empty() ? py::object(py::none()) : py::str(s.synset),
              s.pos, gloss, s.examples, s.synonyms, s.hypernyms, s.antonyms);
}

}  // namespace

void BindSenses(
    py::module_& module,
    py::class_<KnowledgeBase, std::shared_ptr<KnowledgeBase>>& cls) {
  const py::object sense_type = SenseType();
  module.attr("Sense") = sense_type;
  cls.def("synset_name",
          [](const KnowledgeBase& kb, long long entry) -> std::optional<std::string> {
            // The name is copied into a std::string while the read lock is held, so the result no
            // longer depends on the loaded data when a later load gets in. An entry out of range
            // throws std::out_of_range inside the body; the lock is released and the GIL taken
            // back before pybind11 turns it into IndexError.
            const std::string name = WithKb(kb, [&] {
              return std::string(tavrin::kb::SenseName(
                  tavrin::kb::SenseOf(kb.CheckedEntry(entry))));
            });
            // An empty name stands for no name, and the empty optional reaches Python as None;
            // gloss() in contrast hands its empty string on as ''.
            if (name.empty()) return std::nullopt;
            return name;
          },
          py::arg("entry"),
          "The name of the entry's sense, such as 'dog.n.01' (which every "
          "call that takes a word takes too); None when the knowledge base "
          "names no sense for it. IndexError out of range.")
      .def("gloss",
           [](const KnowledgeBase& kb, long long entry) {
             return WithKb(kb, [&] {
               return std::string(tavrin::kb::SenseGloss(
                   tavrin::kb::SenseOf(kb.CheckedEntry(entry))));
             });
           },
           py::arg("entry"),
           "The gloss of the entry's sense, '' when the knowledge base has "
           "none (definition() gives its concept notation). IndexError out "
           "of range.")
      .def("synonyms",
           [](const KnowledgeBase& kb, long long entry) {
             return WithKb(kb, [&] {
               return host::SynonymEntries(kb.CheckedEntry(entry));
             });
           },
           py::arg("entry"),
           "The other entries of the entry's synonym group (its synset), "
           "in the group's order. IndexError out of range.")
      .def("hypernyms",
           [](const KnowledgeBase& kb, long long entry) {
             return WithKb(kb, [&] {
               return host::LinkedEntries(kb.CheckedEntry(entry), "hypernym");
             });
           },
           py::arg("entry"),
           "An entry of each hypernym of the entry's sense (the one its "
           "synset is named by), from the knowledge base's links; [] when "
           "it names no senses. IndexError out of range.")
      .def("senses",
           [sense_type](const KnowledgeBase& kb, const std::string& word,
                        const std::optional<std::string>& pos) {
             // Carries plain C++ data out of the part that runs without the GIL. The two vectors
             // run in step: glosses[i] belongs to senses[i].
             struct Found {
               std::vector<host::SenseText> senses;
               std::vector<std::string> glosses;
             };
             const Found found = WithKb(kb, [&] {
               Found f;
               // None and '' both become the empty string, which FilePos returns unchanged instead
               // of checking it as a part of speech.
               const std::string typed_pos = pos ? *pos : std::string();
               // FilePos runs first, so a bad pos is reported even when the word is unknown too.
               // SensesOf throws rather than return an empty list, so the loop sees at least one
               // entry.
               for (TAVRIN_ULONG e : kb.SensesOf(word, kb.FilePos(typed_pos))) {
                 f.senses.push_back(host::DescribeSense(e));
                 f.glosses.push_back(host::GlossOrDefinition(e));
               }
               return f;
             });
             py::list out;
             // The GIL is held again here, and the loop reads only the copies in found, no longer
             // the knowledge base.
             for (std::size_t i = 0; i < found.senses.size(); ++i) {
               out.append(ToSense(sense_type, found.senses[i], found.glosses[i]));
             }
             return out;
           },
           py::arg("word"), py::arg("pos") = py::none(),
           R"(The senses of a word, in the knowledge base's order, as Sense
tuples (what `tavrin-ws senses WORD` prints). The word is read as entries()
reads it; UnknownWordError for an unknown word.)");
}

}  // namespace tavrin::python
