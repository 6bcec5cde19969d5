// sense_import.h - what an imported knowledge base keeps of each synset for
// people and for relatedness: its name in the "dog.n.01" style, its gloss
// split into definition and examples, the content words of the definition,
// and its links to other synsets (hypernyms, derivations, pertainyms,
// domains and the like).
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_SENSE_IMPORT_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_SENSE_IMPORT_H_

#include <string>
#include <string_view>
#include <vector>

#include "kb_model.h"
#include "wordnet_database.h"

namespace tavrin::tools::wordnet {

// The definition of a gloss (the text before its first quoted example,
// without the separating "; ") and its examples, each without its quotes.
struct SplitGloss {
  std::string definition;
  std::vector<std::string> examples;
};
SplitGloss SplitGlossText(std::string_view gloss);

// The kind of link a pointer symbol gives ("@" -> "hypernym"), or empty for
// a symbol that is the other side of a link written from its source
// ("~" hyponym) or that relatedness leaves out.
std::string_view LinkKindOfPointer(std::string_view symbol);

// Fills model->senses and model->links from `db` for the entries that
// MapDatabase made: one sense per synset, on the entry of its first word,
// named by that word, its part of speech (n, v, a, s, r) and its place
// among the word's senses in the index. Returns how many synsets it could
// not place (none for a database that ReadDatabase checked).
std::size_t AddSenses(const Database& db, KbModel* model);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_SENSE_IMPORT_H_
