/*
 * Prints one already computed relatedness result as tab-separated lines, leaving out the terms
 * that did not apply, and closes with the combined raise and the final score whatever the terms
 * were.
 */
#include "relatedness_format.h"

#include <string>

#include "score_format.h"
#include "word_lookup.h"

namespace tavrin::tools::ws {
namespace {

// No separator goes before the first word, and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : ", ") + w;
  return text;
}

}  // namespace

void WriteRelatedness(const host::RelatednessTerms& t, double rank_factor,
                      std::ostream& out) {
  if (t.link > 0) {
    out << "link\t" << host::FormatScore(t.link) << "\ta " << t.link_kind
        << " link between the two senses\n";
  }
  // The flag decides here, not the value, so a bridge that scored 0 still gets its line.
  if (t.bridged) {
    out << "bridge\t" << host::FormatScore(t.bridge) << "\tthrough "
        << host::SenseName(t.bridge_entry)
        << ", derived from one sense and scored against the other\n";
  }
  if (t.mention > 0) {
    out << "mention\t" << host::FormatScore(t.mention)
        << "\tone gloss names '" << t.mentioned_word << "'\n";
  }
  if (t.overlap > 0) {
    out << "gloss overlap\t" << host::FormatScore(t.overlap) << '\t'
        << (t.shared_words.empty()
                ? std::string("words of one gloss in a hypernym's gloss of "
                              "the other")
                : "shared gloss words: " + Joined(t.shared_words))
        << '\n';
  }
  if (t.topic > 0) {
    out << "topic\t" << host::FormatScore(t.topic) << "\tboth in "
        << t.shared_topic << '\n';
  }
  out << "raised\t" << host::FormatScore(t.raised)
      << "\tthe terms above combined (1 - the product of 1 - each), lowered "
         "for senses after the first\n";
  // The rank factor scales only the printed number; the reason compares the unscaled values. With
  // score 0.5, similarity 0.4 and factor 0.7 the line shows 0.35 and still says raised.
  out << "relatedness\t" << host::FormatScore(t.score * rank_factor)
      << (t.score > t.similarity ? "\traised above the similarity\n"
                                 : "\tthe similarity: nothing raised it\n");
}

}  // namespace tavrin::tools::ws
