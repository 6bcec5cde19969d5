// word_forms.h - the word-form lines of an imported knowledge base: '_'
// between the words of a collocation, the database's exception lists as
// irregular forms, and its suffix rules, so that the look-up of typed words
// finds "children" under "child" and "cars" under "car".
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_WORD_FORMS_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_WORD_FORMS_H_

#include "kb_model.h"
#include "wordnet_database.h"

namespace tavrin::tools::wordnet {

// Fills model->word_separator, forms and suffixes. An irregular form is kept
// with those of its base forms that are words of the model in its part of
// speech (the others could never lead to an entry), and not at all when
// none is; suffix rules are kept for the parts of speech that have entries.
// Forms come sorted by part of speech and inflected form, bases in the
// exception list's order, so the same database always gives the same file.
void AddWordForms(const Database& db, KbModel* model);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_WORD_FORMS_H_
