#include "utf8_pieces.h"

#include <algorithm>
#include <vector>

#include "parallel_chunks.h"
#include "utf8.h"

namespace tavrin::kb {

std::size_t FindInvalidUtf8InPieces(std::string_view text,
                                    std::size_t piece_bytes) {
  if (piece_bytes == 0) piece_bytes = 1;
  // Piece starts moved on past continuation bytes: one pass meets a
  // character's first byte, or a stray continuation byte, in the piece
  // before, exactly as it would without the cut.
  std::vector<std::size_t> starts{0};
  for (std::size_t at = piece_bytes; at < text.size(); at += piece_bytes) {
    std::size_t start = std::max(at, starts.back());
    while (start < text.size() &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      ++start;
    }
    if (start < text.size() && start > starts.back()) starts.push_back(start);
  }
  starts.push_back(text.size());
  const std::size_t pieces = starts.size() - 1;
  std::vector<std::size_t> found(pieces);
  ForEachChunk(pieces, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p < end; ++p) {
      const std::string_view piece =
          text.substr(starts[p], starts[p + 1] - starts[p]);
      found[p] = starts[p] + FindInvalidUtf8(piece);
    }
  });
  for (std::size_t p = 0; p < pieces; ++p) {
    if (found[p] < starts[p + 1]) return found[p];
  }
  return text.size();
}

}  // namespace tavrin::kb
