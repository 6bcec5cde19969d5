// The UTF-8 check of a large text in pieces on several threads names the
// byte one pass names, wherever the pieces fall: inside characters of two
// to four bytes, on stray continuation bytes, on a first byte whose
// character the cut would split.
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utf8_pieces.h"

namespace tavrin::kb {
namespace {

TEST(Utf8Test, PiecesNameTheByteOnePassNames) {
  const std::string good =
      "entry \xE7\x8B\x97 n = dog \xC3\xA9\xF0\x9F\x98\x80 x\n";
  const std::vector<std::string> texts = {
      "",
      good,
      good + good + good,
      good + "\x80" + good,                        // a stray continuation
      good + "\xE7\x8B" + "ab" + good,             // a character cut short
      good + "\xE7\x8B\x97\x97\x97\x97" + good,    // continuations after one
      good + "\xE0\x80\x80" + good,                // overlong
      good + "\xED\xA0\x80" + good,                // a surrogate
      good + "\xF4\x90\x80\x80" + good,            // above U+10FFFF
      good + "\xFF" + good + "\x80",               // two faults: the first
      good + "\xF0\x9F\x98",                       // cut short at the end
      "\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80",  // nothing but continuations
  };
  for (const std::string& text : texts) {
    const std::size_t one_pass = FindInvalidUtf8(text);
    // Pieces of one to three bytes cut at every byte; larger ones too.
    for (const std::size_t piece : {1, 2, 3, 5, 8, 13, 64, 1000}) {
      SCOPED_TRACE("text of " + std::to_string(text.size()) +
                   " bytes in pieces of " + std::to_string(piece));
      EXPECT_EQ(FindInvalidUtf8InPieces(text, piece), one_pass);
    }
  }
}

}  // namespace
}  // namespace tavrin::kb
