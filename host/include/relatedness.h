// relatedness.h - how closely two senses are related, beside how alike
// they are: bride and wedding, eat and food, music and sing. The
// similarity of the pair (the library's score, through the word scorer)
// stands where the taxonomy knows the answer; what the knowledge base's
// senses tie together beyond the taxonomy raises it where it does not: a
// link between the two senses (a derivation, a pertainym, a topic, a part,
// ...), a derivation that bridges two parts of speech to a sense like the
// other, one gloss naming the other's word, content words the two glosses
// share, and a topic both senses belong to. A knowledge base without sense
// lines gives the similarity unchanged.
#ifndef TAVRIN_HOST_RELATEDNESS_H_
#define TAVRIN_HOST_RELATEDNESS_H_

#include <string>
#include <vector>

#include "Tavrin_Def.h"

namespace tavrin::host {

class WordScorer;

// What raised a pair, for explanations. Each term is a value in [0, 1]; the
// score is the largest of the similarity and the combined raise.
struct RelatednessTerms {
  double similarity = 0;
  // A link between the two senses: its kind ("derivation"), empty if none.
  std::string link_kind;
  double link = 0;
  // A derivation or pertainym from one sense to a sense of the other's part
  // of speech, and that sense's similarity to the other.
  TAVRIN_ULONG bridge_entry = 0;  // an entry of the bridging sense
  bool bridged = false;
  double bridge = 0;
  // One gloss names a word of the other sense.
  std::string mentioned_word;
  double mention = 0;
  // Content words the two glosses share.
  std::vector<std::string> shared_words;
  double overlap = 0;
  // A topic, region or usage domain the two senses share (a sense name).
  std::string shared_topic;
  double topic = 0;
  // The raise: the terms above combined.
  double raised = 0;
  double score = 0;
};

// The relatedness of two entries, through `scorer` for every similarity it
// needs (the pair's own, and a bridge's); `terms` (may be null) gets the
// terms. Never below the similarity; every term but the similarity itself
// reads the two senses alike in either order.
double RelatednessOf(WordScorer& scorer, TAVRIN_ULONG first,
                     TAVRIN_ULONG second, RelatednessTerms* terms = nullptr);

// The same for a caller that only needs scores above `floor` (the best so
// far of a search for the best pair): when the pair cannot score above it,
// a value at most `floor` may come back instead, found without the pair's
// costliest terms. Exactly RelatednessOf otherwise.
double RelatednessAbove(WordScorer& scorer, TAVRIN_ULONG first,
                        TAVRIN_ULONG second, double floor);

}  // namespace tavrin::host

#endif  // TAVRIN_HOST_RELATEDNESS_H_
