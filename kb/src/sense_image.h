// The senses of a knowledge base in its image: one block of bytes among the
// image's tables, present from image format 2 on (an image of a knowledge
// base without senses keeps format 1 and its bytes).
#ifndef TAVRIN_KB_SRC_SENSE_IMAGE_H_
#define TAVRIN_KB_SRC_SENSE_IMAGE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sense_data.h"

namespace tavrin::kb {

// With `with_order` (image format 4 on), the block ends with the senses'
// order by name, which a loader then checks instead of sorting.
std::string SenseBlockOf(const SenseData& senses, bool with_order);

// Reads a block SenseBlockOf wrote for a knowledge base of `entries`
// entries, checking every count, span and number against it; false with
// `*what` set when it is unsound. Gloss word ids are checked apart
// (SenseWordsWithin), once the word table is known. The senses' text is
// used where it lies in `block`, which must outlive `senses`.
bool ReadSenseBlock(std::string_view block, std::size_t entries,
                    bool with_order, SenseData* senses, const char** what);

// Whether every gloss word id starts a word record.
bool SenseWordsWithin(const SenseData& senses,
                      const std::vector<bool>& word_starts);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_SENSE_IMAGE_H_
