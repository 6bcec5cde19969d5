// traditional_forms.h - the traditional spellings of simplified Chinese
// words, so that a knowledge base can list them as forms of its entries
// and words typed in traditional characters find them. The conversion is
// OpenCC's (Debian's libopencc), character and phrase tables for standard,
// Taiwan and Hong Kong traditional spelling; a build without OpenCC (the
// Windows cross build) has none.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_TRADITIONAL_FORMS_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_TRADITIONAL_FORMS_H_

#include <string>
#include <vector>

#include "status.h"

namespace tavrin::tools::wordnet {

// "OpenCC 1.1.6 (s2t, s2tw, s2hk)": what gives the spellings, for the
// knowledge base's header; empty when this build has no conversion.
std::string TraditionalFormsSource();

// For each of `words` (simplified Chinese, UTF-8), its traditional
// spellings that differ from it, without repeats, in the order of the
// conversions above. Fails when the conversion's tables cannot be opened;
// all empty when the build has no conversion.
Status TraditionalSpellings(const std::vector<std::string>& words,
                            std::vector<std::vector<std::string>>* spellings);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_TRADITIONAL_FORMS_H_
