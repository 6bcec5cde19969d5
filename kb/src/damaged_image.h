// damaged_image.h - telling an image whose first bytes were damaged from a
// text knowledge base, so that it is reported as the image it is rather
// than read as text (where it fails on some byte that is not UTF-8).
#ifndef TAVRIN_KB_SRC_DAMAGED_IMAGE_H_
#define TAVRIN_KB_SRC_DAMAGED_IMAGE_H_

#include <string>
#include <string_view>

namespace tavrin::kb {

// Whether `bytes`, which do not start with the image's magic, still start
// like an image: a magic at most two bytes off, or the byte-order mark of
// an image header in its place after some other twelve bytes. Asked only
// of a file that failed to load as text, so no text that loads is affected.
bool LooksLikeDamagedImage(std::string_view bytes);

// The message for such a file.
std::string DamagedImageMessage(std::string_view source_name);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_DAMAGED_IMAGE_H_
