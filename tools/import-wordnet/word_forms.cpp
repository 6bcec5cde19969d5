/*
 * Copies the database's exception lists and suffix rules into the model, filtered by the entries
 * the model already has. AddWordForms therefore has to run after the entries are filled in; with
 * no entries it sets only the separator.
 */
#include "word_forms.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "morphology.h"

namespace tavrin::tools::wordnet {
namespace {

// The part-of-speech names the mapping gives entries.
constexpr std::string_view kPosTags[kPosCount] = {"n", "v", "adj", "adv"};

}  // namespace

void AddWordForms(const Database& db, KbModel* model) {
  model->word_separator = "_";
  std::set<std::pair<std::string, std::string>> words;  // (pos, word)
  for (const KbEntry& entry : model->entries) {
    words.emplace(entry.pos, entry.word);
  }
  const auto has_pos = [&](std::string_view pos) {
    return std::any_of(model->entries.begin(), model->entries.end(),
                       [&](const KbEntry& e) { return e.pos == pos; });
  };
  for (std::size_t p = 0; p < kPosCount; ++p) {
    const std::string pos(kPosTags[p]);
    std::map<std::string, std::vector<std::string>> by_form;
    for (const ExceptionForm& form : db.exceptions[p]) {
      // A form equal to its base is dropped, as it would only lead the typed word back to itself.
      if (form.inflected.empty() || form.inflected == form.base ||
          words.count({pos, form.base}) == 0) {
        continue;
      }
      // The map merges all lines of one inflected form and sorts the forms, while the vector keeps
      // the bases in list order.
      std::vector<std::string>& bases = by_form[form.inflected];
      if (std::find(bases.begin(), bases.end(), form.base) == bases.end()) {
        bases.push_back(form.base);
      }
    }
    for (auto& [inflected, bases] : by_form) {
      model->forms.push_back({pos, inflected, std::move(bases)});
    }
  }
  for (std::size_t p = 0; p < kPosCount; ++p) {
    const std::string pos(kPosTags[p]);
    if (!has_pos(pos)) continue;
    for (const SuffixRule& rule : SuffixRules(static_cast<Pos>(p))) {
      // The rules are views, so the model takes its own copies.
      model->suffixes.push_back(
          {pos, std::string(rule.suffix), std::string(rule.replacement)});
    }
  }
}

}  // namespace tavrin::tools::wordnet
