#include "gloss_words.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace tavrin::tools::wordnet {
namespace {

// Words that carry no meaning of their own in a definition. Most are not in
// the index at all; the rest would map to an unrelated sense ("can" is a
// container, "will" a legal document, "an" a chemical element).
bool IsFunctionWord(std::string_view word) {
  static const std::unordered_set<std::string_view> kWords = {
      "about", "above", "across", "after", "again", "against", "all", "along",
      "also", "although", "among", "an", "and", "another", "any", "anything",
      "are", "around", "as", "at", "be", "been", "before", "being", "below",
      "between", "both", "but", "by", "can", "could", "did", "do", "does",
      "done", "down", "during", "each", "either", "else", "especially", "etc",
      "even", "ever", "every", "for", "from", "further", "had", "has", "have",
      "having", "he", "her", "here", "hers", "him", "his", "how", "however",
      "if", "in", "into", "is", "it", "its", "itself", "just", "less", "like",
      "may", "might", "more", "most", "much", "must", "my", "neither", "no",
      "nor", "not", "of", "off", "often", "on", "one", "ones", "only", "onto",
      "or", "other", "others", "our", "out", "over", "own", "per", "rather",
      "same", "she", "should", "so", "some", "something", "someone",
      "somebody", "such", "than", "that", "the", "their", "them",
      "themselves", "then", "there", "these", "they", "this", "those",
      "though", "through", "thus", "to", "too", "toward", "towards", "under",
      "until", "up", "upon", "us", "usually", "very", "was", "way", "we",
      "were", "what", "when", "where", "whether", "which", "while", "who",
      "whom", "whose", "why", "will", "with", "within", "without", "would",
      "yet", "you", "your", "used", "use", "certain", "various", "kind",
      "sort", "type", "part", "form", "made", "make", "characterized",
      "relating", "related", "pertaining", "resembling", "consisting",
      "containing", "showing", "causing", "given", "become", "becoming",
      "state", "quality", "act", "process", "manner", "cause", "person",
      "thing", "things", "people", "place", "time", "group", "member",
      "members", "typically", "particularly"};
  return kWords.count(word) != 0;
}

bool IsWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Lower-case words of `text`: runs of letters, keeping a hyphen or an
// apostrophe between two letters; a trailing "'s" is dropped.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (word.size() > 2 && word.compare(word.size() - 2, 2, "'s") == 0) {
      word.resize(word.size() - 2);
    }
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsWordByte(c)) {
      word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    } else if ((c == '-' || c == '\'') && !word.empty() &&
               i + 1 < text.size() && IsWordByte(text[i + 1])) {
      word += c;
    } else {
      flush();
    }
  }
  flush();
  return words;
}

// The best reading of `word`: the part of speech whose base form has the
// most tagged senses; nouns, verbs, adjectives, adverbs among equals.
bool BestReading(std::string_view word, const Morphology& morphology,
                 GlossWord* out) {
  bool found = false;
  for (std::size_t p = 0; p < kPosCount; ++p) {
    const Pos pos = static_cast<Pos>(p);
    for (const IndexLine* line : morphology.BaseForms(word, pos)) {
      if (!found || line->tagged_senses > out->lemma->tagged_senses) {
        out->pos = pos;
        out->lemma = line;
        found = true;
      }
    }
  }
  return found;
}

bool InAnyIndex(std::string_view lemma, const Morphology& morphology) {
  for (std::size_t p = 0; p < kPosCount; ++p) {
    if (morphology.Find(lemma, static_cast<Pos>(p))) return true;
  }
  return false;
}

}  // namespace

std::string_view GlossDefinition(std::string_view gloss) {
  std::string_view definition = gloss.substr(0, gloss.find('"'));
  while (!definition.empty() &&
         (definition.back() == ' ' || definition.back() == ';')) {
    definition.remove_suffix(1);
  }
  return definition;
}

std::vector<GlossWord> GlossContentWords(std::string_view gloss,
                                         const Morphology& morphology) {
  const std::vector<std::string> words = SplitWords(GlossDefinition(gloss));
  std::vector<GlossWord> found;
  std::string joined;
  for (std::size_t i = 0; i < words.size();) {
    // Longest run first: "motor vehicle" before "motor".
    std::size_t length = std::min<std::size_t>(3, words.size() - i);
    for (; length >= 2; --length) {
      joined = words[i];
      for (std::size_t k = 1; k < length; ++k) joined += "_" + words[i + k];
      if (InAnyIndex(joined, morphology)) break;
    }
    if (length < 2) joined = words[i];
    i += std::max<std::size_t>(length, 1);
    // A single letter alone is an abbreviation ("e.g.", "i.e.") or an
    // article, not content, though the index holds letters (vitamin E,
    // gram); within a longer lemma ("vitamin_e") it counts.
    if (joined.size() == 1 || IsFunctionWord(joined)) continue;
    GlossWord word;
    if (!BestReading(joined, morphology, &word)) continue;
    // "makes" and "caused" are the function words "make" and "cause".
    if (IsFunctionWord(word.lemma->lemma)) continue;
    const bool seen =
        std::any_of(found.begin(), found.end(), [&](const GlossWord& w) {
          return w.lemma == word.lemma;
        });
    if (!seen) found.push_back(word);
  }
  return found;
}

}  // namespace tavrin::tools::wordnet
