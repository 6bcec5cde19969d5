// tavrin.KnowledgeBase
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "binding.h"
#include "bound_synset_index.h"
#include "bundled_kb.h"
#include "knowledge_base.h"
#include "py_input.h"
#include "synset_index_file.h"
#include "tavrin_kb.h"
#include "tavrin_kb_senses.h"
#include "word_lookup.h"

namespace py = pybind11;

namespace tavrin::python {
namespace {

// Gives Python a handle on the loaded knowledge base, with lookups, figures, word relations and
// the building of the synset index. Load makes a handle, and the queries then run inside WithKb,
// which ties them to that load. Inside it, results are gathered as plain C++ values; Python
// objects such as dicts, tuples and warnings are made after it returns, when the GIL is held.
// Where a part of speech can be given, it is checked with FilePos before a word is looked up.
constexpr char kClassDoc[] = R"(A loaded knowledge base.

The knowledge-base library holds one knowledge base per process, so a
KnowledgeBase stands for one load of it: KnowledgeBase.load() replaces
whatever was loaded, and from then on every earlier KnowledgeBase, and every
Scorer made over one, raises KnowledgeBaseError when used (it never answers
from the other file). A load that fails leaves the earlier one loaded and
usable.

Thread safety: every method may be called from several threads at once.
A load waits until calls running on the earlier knowledge base are done.
relation() and build_index() load or write the synset index beside the
file; loading it makes that file's directory the process's current
directory for the moment of the read, which other threads that open
relative paths at that moment would see.

Entries are numbered from 0 to len(kb) - 1, in file order.)";

// Asks Python where this extension module was loaded from and takes the directory:
// '/x/tavrin/_tavrin.so' gives '/x/tavrin'. It calls into Python, so the GIL must be held.
std::string PackageDirectory() {
  const py::object file =
      py::module_::import("tavrin._tavrin").attr("__file__");
  return std::filesystem::path(file.cast<std::string>())
      .parent_path()
      .string();
}

std::shared_ptr<KnowledgeBase> Load(const py::object& path) {
  // Both branches may use Python objects, so the file name is settled as a std::string before the
  // GIL is released.
  const std::string file =
      path.is_none() ? DefaultKbPath(PackageDirectory()) : PathText(path);
  // Lets other Python threads run while the file is read or the load waits for running calls.
  // Nothing below may touch a Python object. If the load throws, unwinding takes the GIL back
  // before pybind11 translates the exception.
  py::gil_scoped_release release;
  return KnowledgeBase::Load(file);
}

py::dict Info(const KnowledgeBase& kb) {
  // Holds owned values with no Python types, so it can be filled without the GIL and read after
  // the knowledge base is let go.
  struct Figures {
    tavrin::kb::Counts counts;
    std::size_t senses = 0;
    std::size_t sense_links = 0;
    std::string separator;
    std::string index_path;
    std::string index_state;
  };
  const Figures figures = WithKb(kb, [&] {
    const host::SynsetIndexInfo index = host::BoundSynsetIndexInfo(kb.path());
    // The separator is copied into a std::string here, so that the figures do not refer to the
    // knowledge base's own memory once WithKb has returned. The link count starts at 0 and is
    // summed below.
    Figures made{tavrin::kb::GetCounts(), tavrin::kb::SenseCount(), 0,
                 std::string(tavrin::kb::WordSeparator()), index.path,
                 index.state};
    // Each link is kept from both of its ends.
    for (std::uint32_t s = 0; s < made.senses; ++s) {
      made.sense_links += tavrin::kb::SenseLinks(s).size;
    }
    // The sum counts a link once per end: three links add up to 6 and are reported as 3. Without
    // sense lines the loop does not run and the result stays 0.
    made.sense_links /= 2;
    return made;
  });
  // From here on the GIL is held again, which filling the dict requires.
  const tavrin::kb::Counts& c = figures.counts;
  py::dict info;
  info["path"] = kb.path();
  info["concepts"] = c.concepts;
  info["roles"] = c.roles;
  info["entries"] = c.entries;
  info["words"] = c.words;
  info["frames"] = c.frames;
  info["synonym_groups"] = c.synonym_groups;
  info["antonym_pairs"] = c.antonym_pairs;
  info["converse_pairs"] = c.converse_pairs;
  info["irregular_forms"] = c.irregular_forms;
  info["suffix_rules"] = c.suffix_rules;
  info["senses"] = figures.senses;
  info["sense_links"] = figures.sense_links;
  info["word_separator"] = figures.separator;
  info["synset_index"] = figures.index_path;
  info["synset_index_state"] = figures.index_state;
  return info;
}

// The entry's field, or IndexError.
template <typename Field>
std::string OfEntry(const KnowledgeBase& kb, long long entry, Field field) {
  // The entry number is checked before the field function sees it, and the text is copied into a
  // std::string while the knowledge base is still held. The number arrives signed, so that a
  // negative one reaches the check and gives IndexError.
  return WithKb(kb, [&] { return std::string(field(kb.CheckedEntry(entry))); });
}

py::dict Relation(const KnowledgeBase& kb, const std::string& first,
                  const std::string& second,
                  const std::optional<std::string>& pos) {
  // None and an empty string mean the same from here on: no part of speech was asked for.
  const std::string typed_pos = pos ? *pos : std::string();
  using Found = std::optional<std::pair<TAVRIN_ULONG, TAVRIN_ULONG>>;
  struct Relations {
    Found synonym, antonym, converse;
  };
  const Relations found = WithKb(kb, [&] {
    // Comes before the lookups, so a part of speech that the file does not have is reported as
    // such, ahead of an unknown word.
    kb.FilePos(typed_pos);
    // Both words are looked up before the index is needed, so an unknown word is reported even
    // when the index is missing or stale.
    const std::vector<TAVRIN_ULONG> a = kb.SensesOf(first, typed_pos);
    const std::vector<TAVRIN_ULONG> b = kb.SensesOf(second, typed_pos);
    // The structure starts zeroed, and ShareIndex must attach the index to it before the searches
    // below can use it.
    CTAVRIN_WS_API api{};
    kb.ShareIndex(&api);
    // Three separate searches over the same sense lists, so a pair of words can be found in more
    // than one relation.
    return Relations{host::FirstRelatedSenses(api, a, b, REL_SYNSET),
                     host::FirstRelatedSenses(api, a, b, REL_PAIR_A),
                     host::FirstRelatedSenses(api, a, b, REL_PAIR_B)};
  });
  py::dict result;
  for (const auto& [name, pair] :
       {std::pair{"synonym", found.synonym}, std::pair{"antonym", found.antonym},
        std::pair{"converse", found.converse}}) {
    // The key is set even when nothing was found, so callers can index the dict without testing
    // for it. The casts give both branches one type.
    result[name] = pair ? py::object(py::make_tuple(pair->first, pair->second))
                        : py::object(py::none());
  }
  return result;
}

// Writes the index first and reports afterwards. Warnings are collected as strings inside WithKb
// because issuing one calls into Python.
std::string BuildIndex(const KnowledgeBase& kb) {
  std::vector<std::string> warnings;
  const std::string path =
      WithKb(kb, [&] { return kb.WriteIndex(&warnings); });
  // Level 1 is the Python line that called build_index(): this function
  // has no frame of its own.
  const py::object warn = py::module_::import("warnings").attr("warn");
  for (const std::string& warning : warnings) {
    // If the caller's warning filter turns UserWarning into an error, this call throws. The index
    // is already written by then, but its path is not returned.
    warn(warning, py::handle(PyExc_UserWarning), 1);
  }
  return path;
}

std::string Repr(const KnowledgeBase& kb) {
  // A replaced handle still gets a text, because going through WithKb would raise, and printing an
  // old object should not fail.
  if (!kb.IsCurrent()) return "<tavrin.KnowledgeBase '" + kb.path() + "' (replaced)>";
  const TAVRIN_ULONG entries = WithKb(kb, [&] { return kb.EntryCount(); });
  return "<tavrin.KnowledgeBase '" + kb.path() + "' (" +
         std::to_string(entries) + " entries)>";
}

}  // namespace

void BindKnowledgeBase(py::module_& module) {
  // The holder is a shared_ptr because Load returns one and a Scorer keeps one: the handle stays
  // alive as long as a Scorer uses it, even after Python drops its own reference.
  py::class_<KnowledgeBase, std::shared_ptr<KnowledgeBase>> cls(
      module, "KnowledgeBase", kClassDoc);
  // A load replaces the process's knowledge base, which a constructor
  // would hide: say which call makes one.
  cls.def(py::init([](const py::args&, const py::kwargs&)
                       -> std::shared_ptr<KnowledgeBase> {
            // The factory accepts whatever arguments come, so a call with the wrong ones gets this
            // advice too and not pybind11's message about signatures.
            throw py::type_error(
                "KnowledgeBase objects are made by KnowledgeBase.load(path) "
                "(None for the bundled sample), which replaces the "
                "process's loaded knowledge base");
          }),
          "Not for use: KnowledgeBase.load(path) makes a KnowledgeBase.");
  // The default None reaches Load as a Python object and is resolved at each call, not once at
  // import.
  cls.def_static("load", &Load, py::arg("path") = py::none(),
                  R"(Loads a knowledge-base file and returns it.

path: a str or os.PathLike. None: the file named by the environment
variable TAVRIN_KB when it is set and not empty, else the bundled
tavrin-sample.kb (beside the installed package, else in the source tree the
package was built from), as the tavrin-ws program chooses.

Replaces the loaded knowledge base: earlier KnowledgeBase objects and their
Scorers raise KnowledgeBaseError from then on. Raises KnowledgeBaseError
with the loader's message ("my.kb:12:7: expected ':' after role 'agent',
found 'cure'") when the file cannot be read, is malformed or holds no
entries (an empty file); the earlier knowledge base then stays loaded and
usable.)")
      .def_property_readonly("path", &KnowledgeBase::path,
                             "Absolute path of the loaded file.")
      .def_property_readonly(
          "valid", &KnowledgeBase::IsCurrent,
          "False once a later KnowledgeBase.load() has replaced this one.")
      .def_property_readonly(
          "warnings", &KnowledgeBase::warnings,
          "Warnings of the load (file:line:col: ...), such as a name that "
          "GBK cannot express, which the similarity library then cannot "
          "look up.")
      .def("info", &Info,
           "What is loaded, as a dict: path, concepts, roles, entries, "
           "words, frames, synonym_groups, antonym_pairs, converse_pairs, "
           "irregular_forms, suffix_rules, senses, sense_links, "
           "word_separator, synset_index (its path) and synset_index_state "
           "('present', 'missing' or 'stale: ' and the reason), as "
           "`tavrin-ws info` prints them. senses and sense_links are 0 for "
           "a knowledge base without sense lines, for which the program "
           "leaves those two lines out.")
      .def("__len__",
           [](const KnowledgeBase& kb) {
             // Asks the library each time, so len() of a replaced knowledge base raises and does
             // not give a stale count.
             return WithKb(kb, [&] { return kb.EntryCount(); });
           },
           "The number of entries.")
      .def("entries",
           [](const KnowledgeBase& kb, const std::string& word,
              const std::optional<std::string>& pos) {
             // Uses FindTypedSenses directly, where Relation uses SensesOf: an unknown word is an
             // ordinary answer here, an empty list. A bad part of speech still raises, through
             // FilePos.
             return WithKb(kb, [&] {
               const std::string typed_pos = pos ? *pos : std::string();
               kb.FilePos(typed_pos);
               return host::FindTypedSenses(word, typed_pos).senses;
             });
           },
           py::arg("word"), py::arg("pos") = py::none(),
           R"(The entry numbers of a word, in file order: its senses, the
commonest first. The word is read as the program reads words: as typed,
else case folded, with the file's word separator, or by its base forms;
'word#n' keeps one part of speech, 'word@2' is one sense. pos: the part of
speech unless the word names its own (ValueError for one the file does not
have). Empty for an unknown word.)")
      .def("word",
           [](const KnowledgeBase& kb, long long entry) {
             // This and the next three methods differ only in the function they pass to OfEntry,
             // which does the range check and the copying.
             return OfEntry(kb, entry, tavrin::kb::WordOf);
           },
           py::arg("entry"), "The entry's word. IndexError out of range.")
      .def("pos",
           [](const KnowledgeBase& kb, long long entry) {
             return OfEntry(kb, entry, tavrin::kb::PosOf);
           },
           py::arg("entry"),
           "The entry's part of speech. IndexError out of range.")
      .def("sense_name",
           [](const KnowledgeBase& kb, long long entry) {
             return OfEntry(kb, entry, host::SenseName);
           },
           py::arg("entry"),
           "'word@N': the entry's word and its place among that word's "
           "senses, from 1, as tavrin-ws prints it. IndexError out of "
           "range.")
      .def("definition",
           [](const KnowledgeBase& kb, long long entry) {
             return OfEntry(kb, entry, tavrin::kb::DefinitionText);
           },
           py::arg("entry"),
           "The entry's definition in the file notation. IndexError out of "
           "range.")
      .def("relation", &Relation, py::arg("first"), py::arg("second"),
           py::arg("pos") = py::none(),
           R"(Whether two words are synonyms, antonyms or converses.

Returns {'synonym': ..., 'antonym': ..., 'converse': ...}, each the first
pair of entries (first word's senses outer, in file order) that stands in
that relation, or None. Reads the knowledge base's synset index FILE.synset.idx
beside the file or in the user's cache (written by build_index() or
`tavrin-ws index`); KnowledgeBaseError when it is missing or stale (its record
does not match this knowledge base or its own bytes), UnknownWordError for an
unknown word.)")
      .def("build_index", &BuildIndex,
           R"(Writes the synset index FILE.synset.idx and its record beside the
knowledge-base file, or in the user's cache ($XDG_CACHE_HOME/tavrin, else
~/.cache/tavrin) when that directory cannot be written, and returns its path.
Declared antonym or converse pairs that the similarity library cannot answer
(definitions of more than one concept) are reported as UserWarning.)")
      .def("__repr__", &Repr);
  // Both calls extend the class object, so they run after it has been registered above.
  BindWords(cls);
  BindSenses(module, cls);
}

}  // namespace tavrin::python
