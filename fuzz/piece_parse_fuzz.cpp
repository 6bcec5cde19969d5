// Parsing in pieces against one pass, on arbitrary text: the same knowledge
// base, byte for byte in its image, or the same message, wherever the
// pieces are cut.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "image.h"
#include "knowledge_base.h"
#include "parser.h"
#include "record_check.h"

namespace {

struct Outcome {
  std::string image;
  std::string error;
};

Outcome Parse(std::string_view text, std::size_t pieces, bool at_any_line) {
  tavrin::kb::parsing::Parser parser(text, "fuzz.kb");
  parser.SetPieces(pieces, at_any_line);
  Outcome outcome;
  const std::unique_ptr<tavrin::kb::KnowledgeBase> kb =
      parser.Run(&outcome.error);
  if (kb != nullptr) outcome.image = tavrin::kb::ImageOf(*kb);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The cuts follow from the size, so that the text itself stays whole.
  const std::size_t pieces = 2 + size % 7;
  const bool at_any_line = (size / 7) % 4 != 0;
  const Outcome one = Parse(text, 1, false);
  const Outcome in_pieces = Parse(text, pieces, at_any_line);
  Require(in_pieces.error == one.error, "the same message as one pass");
  Require(in_pieces.image == one.image, "the same knowledge base as one pass");
  return 0;
}
