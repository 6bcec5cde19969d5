/*
 * Folds full-width typing to its narrow forms unless the trimmed word already has entries.
 */
#include "typed_chinese.h"

#include "character_width.h"
#include "tavrin_kb.h"

namespace tavrin::host {

std::string_view WidthFoldedTyping(std::string_view typed,
                                   std::string* storage) {
  if (!HasWideForms(typed)) return typed;
  std::string_view word = typed;
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  };
  while (!word.empty() && space(word.front())) word.remove_prefix(1);
  while (!word.empty() && space(word.back())) word.remove_suffix(1);
  if (!tavrin::kb::EntriesOf(word).empty()) return typed;
  *storage = FoldCharacterWidth(typed);
  // The view returned points into `typed` or `*storage`, so the caller must keep both alive and
  // unchanged.
  return *storage;
}

}  // namespace tavrin::host
