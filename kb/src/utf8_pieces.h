// The UTF-8 check of a large text on several threads.
#ifndef TAVRIN_KB_SRC_UTF8_PIECES_H_
#define TAVRIN_KB_SRC_UTF8_PIECES_H_

#include <cstddef>
#include <string_view>

namespace tavrin::kb {

// FindInvalidUtf8's answer (utf8.h) from pieces of about `piece_bytes`
// checked on several threads: each piece starts at a byte that begins a
// character (never inside one), so every piece is checked as one pass
// would check it there.
std::size_t FindInvalidUtf8InPieces(std::string_view text,
                                    std::size_t piece_bytes);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_UTF8_PIECES_H_
