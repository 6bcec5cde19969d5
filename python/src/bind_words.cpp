// The words of a tavrin.KnowledgeBase: membership, iteration, and the word
// of every entry at once (for the queries that rank whole dictionaries).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "binding.h"
#include "knowledge_base.h"
#include "py_input.h"
#include "tavrin_kb.h"
#include "word_language.h"
#include "word_lookup.h"

namespace py = pybind11;

namespace tavrin::python {
namespace {

// Every word once, in the order of its first entry, and the place of each
// entry's word in that list. Needs a Reading.
struct WordTable {
  // For entries whose words are a, b, a, words is {a, b} and word_of_entry is {0, 1, 0}. Each
  // number in word_of_entry is a valid index into words.
  std::vector<std::string> words;
  std::vector<std::uint32_t> word_of_entry;
};

// Makes one pass over the entries in number order, which is what puts the words in the order of
// their first entry.
WordTable MakeWordTable(const KnowledgeBase& kb) {
  WordTable table;
  const TAVRIN_ULONG entries = kb.EntryCount();
  table.word_of_entry.reserve(entries);
  // The keys are views of the text WordOf gives, so that text must stay in place for the whole
  // loop; the caller's Reading keeps a load out meanwhile. Views into table.words would not do,
  // since its strings move when the vector grows.
  std::unordered_map<std::string_view, std::uint32_t> seen;
  for (TAVRIN_ULONG e = 0; e < entries; ++e) {
    const std::string_view word = tavrin::kb::WordOf(e);
    // The size is read before the word is appended, so it is the index the word is about to get.
    // For a word seen before, emplace changes nothing and it->second is still its first index:
    // with {a, b} stored, another a gives 0.
    const auto [it, added] =
        seen.emplace(word, static_cast<std::uint32_t>(table.words.size()));
    if (added) table.words.emplace_back(word);
    table.word_of_entry.push_back(it->second);
  }
  return table;
}

// Anything but a str is answered before the cast, so `5 in kb` is False and not a TypeError. The
// cast to std::string comes before WithKb because the body must not touch Python objects.
bool Contains(const KnowledgeBase& kb, py::handle item) {
  if (!py::isinstance<py::str>(item)) return false;
  const std::string word = item.cast<std::string>();
  // Asks FindTypedSenses directly, since kb.SensesOf would throw for an unknown word. A knowledge
  // base replaced by a later load still raises, from WithKb itself.
  return WithKb(kb, [&] { return !host::FindTypedSenses(word).senses.empty(); });
}

}  // namespace

void BindWords(py::class_<KnowledgeBase, std::shared_ptr<KnowledgeBase>>& cls) {
  cls.def("words",
          [](const KnowledgeBase& kb) {
            // Only the words are moved out of the temporary table; word_of_entry is dropped with
            // it.
            return WithKb(kb, [&] { return MakeWordTable(kb); }).words;
          },
          "Every word of the knowledge base once, in the order of its first "
          "entry (as written in the file: the word separator of multi-word "
          "entries included).")
      .def("__iter__",
           [](const KnowledgeBase& kb) {
             // The iterator walks a finished list that it keeps alive, so no lock is held between
             // steps and a later load does not disturb a loop already running.
             const py::list words =
                 py::cast(WithKb(kb, [&] { return MakeWordTable(kb); }).words);
             return py::iter(words);
           },
           "Iterates over words().")
      .def("__contains__", &Contains, py::arg("word"),
           "Whether a str is a word the knowledge base knows, read as sim() "
           "reads words (letter case, word separators, base forms, "
           "'word#n', 'word@2'): 'Cars' in kb when 'car' is there. False "
           "for anything but a str.")
      .def("_word_table",
           [](const KnowledgeBase& kb, const std::optional<std::string>& pos,
              const std::optional<std::string>& lang) {
             // An empty optional means no language filter, and word_kept below then stays all
             // true.
             const std::optional<WordLanguage> language =
                 LanguageArgument(lang);
             // Filled by reference inside the body as plain vectors, because numpy arrays can only
             // be made with the GIL held.
             std::vector<bool> of_pos;
             std::vector<std::int32_t> ranks;
             WordTable table = WithKb(kb, [&] {
               WordTable made = MakeWordTable(kb);
               const std::string wanted = kb.FilePos(pos ? *pos : "");
               // One flag per distinct word, so the language is judged once for a word however
               // many entries it has.
               std::vector<bool> word_kept(made.words.size(), true);
               if (language) {
                 for (std::size_t w = 0; w < made.words.size(); ++w) {
                   word_kept[w] = LanguageOfWord(made.words[w]) == *language;
                 }
               }
               of_pos.reserve(made.word_of_entry.size());
               ranks.reserve(made.word_of_entry.size());
               for (TAVRIN_ULONG e = 0; e < made.word_of_entry.size(); ++e) {
                 // Both tests must hold: with pos 'n' and lang 'en', a verb entry of an English
                 // word is False. The flag is found through the entry's word index, not the entry
                 // number.
                 of_pos.push_back(
                     (wanted.empty() || tavrin::kb::PosOf(e) == wanted) &&
                     word_kept[made.word_of_entry[e]]);
                 // Entries the mask leaves out get a rank too, so that ids, mask and ranks have
                 // the same length and share the entry number as index.
                 ranks.push_back(tavrin::kb::SenseRankOf(e));
               }
               return made;
             });
             const auto count = static_cast<py::ssize_t>(of_pos.size());
             py::array_t<std::uint32_t> ids(count);
             std::copy(table.word_of_entry.begin(), table.word_of_entry.end(),
                       ids.mutable_data());
             // std::vector<bool> packs its values and has no bool array to hand over, so they are
             // copied one by one.
             py::array_t<bool> mask(count);
             std::copy(of_pos.begin(), of_pos.end(), mask.mutable_data());
             py::array_t<std::int32_t> rank_array(count);
             std::copy(ranks.begin(), ranks.end(), rank_array.mutable_data());
             return py::make_tuple(py::cast(table.words), ids, mask,
                                   rank_array);
           },
           py::arg("pos") = py::none(), py::arg("lang") = py::none(),
           "(words(), the index into it of each entry's word as a numpy "
           "uint32 array, whether each entry is of part of speech pos and "
           "its word of language lang ('zh' or 'en', as neighbors() reads "
           "it; all True for two Nones), each entry's sense rank among its "
           "word's entries of its part of speech, from 1). ValueError for a "
           "pos the file does not have or another lang.");
}

}  // namespace tavrin::python
