#include "damaged_image.h"

#include <cstring>

#include "image.h"

namespace tavrin::kb {

bool LooksLikeDamagedImage(std::string_view bytes) {
  constexpr std::size_t kMagicSize = sizeof kImageMagic;
  if (bytes.size() < kMagicSize + 8) return false;
  int differing = 0;
  for (std::size_t i = 0; i < kMagicSize; ++i) {
    differing += bytes[i] != kImageMagic[i];
  }
  if (differing <= 2) return true;
  // The byte-order mark after the version field, as a writer of either
  // byte order puts it: no text knowledge base holds these control bytes.
  const char* mark = bytes.data() + kMagicSize + 4;
  return std::memcmp(mark, "\x04\x03\x02\x01", 4) == 0 ||
         std::memcmp(mark, "\x01\x02\x03\x04", 4) == 0;
}

std::string DamagedImageMessage(std::string_view source_name) {
  return std::string(source_name) +
         ": a damaged knowledge-base image (its first bytes are not "
         "'TAVRINKB'), expected a text knowledge base or an image written by "
         "tavrin-ws compile; compile it again";
}

}  // namespace tavrin::kb
