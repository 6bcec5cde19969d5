// sense_text.h - a sense as a person reads it: its name in output (word@N),
// its synset name ("dog.n.01"), part of speech, gloss and examples, and the
// senses it is tied to (synonyms, hypernyms, antonyms). What the program's
// `senses` command, `--gloss` and the Python package show.
#ifndef TAVRIN_HOST_SENSE_TEXT_H_
#define TAVRIN_HOST_SENSE_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

#include "Tavrin_Def.h"

namespace tavrin::host {

struct SenseText {
  TAVRIN_ULONG entry = 0;
  std::string sense;    // "bank@2"
  std::string synset;   // "depository_financial_institution.n.01"; empty
                        // when the knowledge base names no senses
  std::string pos;      // as the file spells it
  std::string gloss;    // empty when the knowledge base has none
  std::vector<std::string> examples;
  // The other entries of its synonym group, as word@N.
  std::vector<std::string> synonyms;
  // Synset names of its hypernyms and antonyms (from the knowledge base's
  // links); without senses, the entry's main concept and its antonym pair.
  std::vector<std::string> hypernyms;
  std::vector<std::string> antonyms;
};

// The sense of an entry below EntryCount().
SenseText DescribeSense(TAVRIN_ULONG entry);

// The other entries of the entry's synonym group, in the group's order.
std::vector<TAVRIN_ULONG> SynonymEntries(TAVRIN_ULONG entry);
// The entries whose senses the entry's sense links to by `kind`
// ("hypernym"), each the entry its sense line names; empty when the
// knowledge base names no senses.
std::vector<TAVRIN_ULONG> LinkedEntries(TAVRIN_ULONG entry,
                                        std::string_view kind);

// The entry's gloss, or its definition in the file notation when the
// knowledge base has no gloss for it.
std::string GlossOrDefinition(TAVRIN_ULONG entry);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_SENSE_TEXT_H_
