// Look-up of words as people type them: the exact form, then the
// case-folded one, then with the file's word separator between words, then
// the base forms that the file's irregular forms and suffix rules give.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "case_fold.h"
#include "knowledge_base.h"
#include "tavrin_kb.h"

namespace tavrin::kb {
namespace {

class WordFinder {
 public:
  WordFinder(const KnowledgeBase& kb, std::string_view pos)
      : kb_(kb), pos_(pos) {}

  // Appends the entries of the word whose first entry is `first` that have
  // the part of speech `pos` (empty: the filter alone decides).
  void AddWord(std::uint32_t first, std::string_view pos,
               std::vector<TAVRIN_ULONG>* out) const {
    AddEntries(kb_.word_index.Entries(kb_.entries[first].word), pos, out);
  }

  void AddEntries(const EntryList& senses, std::string_view pos,
                  std::vector<TAVRIN_ULONG>* out) const {
    for (TAVRIN_ULONG e : senses) {
      const std::string_view entry_pos = kb_.View(kb_.entries[e].pos);
      if (!pos_.empty() && entry_pos != pos_) continue;
      if (!pos.empty() && entry_pos != pos) continue;
      if (std::find(out->begin(), out->end(), e) == out->end()) {
        out->push_back(e);
      }
    }
  }

  bool Exact(std::string_view word, std::string_view pos,
             std::vector<TAVRIN_ULONG>* out) const {
    const std::size_t before = out->size();
    AddEntries(kb_.word_index.Find(word), pos, out);
    return out->size() > before;
  }

  // Every word whose folded form is that of `word`, in file order.
  bool Folded(std::string_view word, std::string_view pos,
              std::vector<TAVRIN_ULONG>* out) const {
    const std::string folded = FoldCase(word);
    const auto it = kb_.by_folded_word.find(folded);
    std::vector<std::uint32_t> firsts;
    if (it != kb_.by_folded_word.end()) firsts = it->second;
    const EntryList own = kb_.word_index.Find(folded);
    if (!own.empty()) firsts.push_back(own[0]);
    std::sort(firsts.begin(), firsts.end());
    const std::size_t before = out->size();
    for (std::uint32_t first : firsts) AddWord(first, pos, out);
    return out->size() > before;
  }

  bool ExactOrFolded(std::string_view word, std::string_view pos,
                     std::vector<TAVRIN_ULONG>* out) const {
    return Exact(word, pos, out) || Folded(word, pos, out);
  }

  bool PosAllowed(std::string_view pos) const {
    return pos_.empty() || pos_ == pos;
  }

 private:
  const KnowledgeBase& kb_;
  std::string_view pos_;
};

// `typed` with every run of the characters in `between` replaced by the
// file's separator.
std::string WithSeparator(std::string_view typed, std::string_view between,
                          const std::string& separator) {
  std::string joined;
  bool in_run = false;
  for (char c : typed) {
    if (between.find(c) != std::string_view::npos) {
      if (!in_run) joined += separator;
      in_run = true;
    } else {
      joined += c;
      in_run = false;
    }
  }
  return joined;
}

void AddUnique(std::string form, std::vector<std::string>* forms) {
  if (std::find(forms->begin(), forms->end(), form) == forms->end()) {
    forms->push_back(std::move(form));
  }
}

}  // namespace

FoundEntries LookUpWord(std::string_view typed, std::string_view pos) {
  FoundEntries found;
  const KnowledgeBase* kb = Current();
  if (kb == nullptr || typed.empty()) return found;
  const WordFinder finder(*kb, pos);
  std::vector<TAVRIN_ULONG>& out = found.entries;

  // Spaces and underscores between words, and hyphens as well, become the
  // file's separator (hyphens kept first: some words are written with them).
  std::vector<std::string> joined;
  for (std::string_view between : {std::string_view(" _\t"),
                                   std::string_view(" _\t-")}) {
    std::string form = WithSeparator(typed, between, kb->separator);
    if (form != typed) AddUnique(std::move(form), &joined);
  }
  if (finder.Exact(typed, {}, &out)) {
    found.match = WordMatch::kExact;
  } else if (finder.Folded(typed, {}, &out)) {
    found.match = WordMatch::kCaseFolded;
  } else {
    for (const std::string& form : joined) {
      if (finder.ExactOrFolded(form, {}, &out)) {
        found.match = WordMatch::kSeparators;
        break;
      }
    }
  }

  // A word found as written may be an inflection as well ("frozen" is an
  // adjective and a form of "freeze"): every reading the irregular forms
  // and suffix rules allow follows the word's own entries. Base forms of
  // every spelling so far, folded too.
  std::vector<std::string> spellings;
  AddUnique(std::string(typed), &spellings);
  AddUnique(FoldCase(typed), &spellings);
  for (const std::string& form : joined) {
    AddUnique(form, &spellings);
    AddUnique(FoldCase(form), &spellings);
  }
  const std::size_t own = out.size();
  found.own = own;
  for (const std::string& spelling : spellings) {
    const std::size_t k = kb->forms.Find(spelling);
    if (k == kb->forms.size()) continue;
    for (std::size_t i = 0; i < kb->forms.LineCount(k); ++i) {
      const IrregularForms::Line form = kb->forms.LineOf(k, i);
      if (!finder.PosAllowed(form.pos())) continue;
      for (std::size_t b = 0; b < form.base_count(); ++b) {
        finder.ExactOrFolded(form.base(b), form.pos(), &out);
      }
    }
  }
  std::string candidate;
  for (const std::string& spelling : spellings) {
    for (const SuffixRule& rule : kb->suffix_rules) {
      if (!finder.PosAllowed(rule.pos) ||
          spelling.size() <= rule.suffix.size() ||
          spelling.compare(spelling.size() - rule.suffix.size(),
                           rule.suffix.size(), rule.suffix) != 0) {
        continue;
      }
      candidate.assign(spelling, 0, spelling.size() - rule.suffix.size());
      candidate += rule.replacement;
      finder.ExactOrFolded(candidate, rule.pos, &out);
    }
  }
  if (found.match == WordMatch::kNone && out.size() > own) {
    found.match = WordMatch::kBaseForm;
  }
  return found;
}

std::string_view WordSeparator() {
  const KnowledgeBase* kb = Current();
  return kb == nullptr ? std::string_view(" ") : std::string_view(kb->separator);
}

const std::vector<std::string>& PartsOfSpeech() {
  static const std::vector<std::string> kNone;
  const KnowledgeBase* kb = Current();
  return kb == nullptr ? kNone : kb->parts_of_speech;
}

}  // namespace tavrin::kb
