// The binary knowledge-base image: a loaded knowledge base written out so
// that a process can start from it in milliseconds. docs/kb-format.md
// describes the layout. The records, most of an image, are used in place
// from the mapped file; the smaller tables are read out of it. Nothing of an
// image is trusted: its size, version, byte order and checksum are checked
// before anything else is read, and every count, offset and code after that
// against the image's own bounds.
#ifndef TAVRIN_KB_SRC_IMAGE_H_
#define TAVRIN_KB_SRC_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "knowledge_base.h"

namespace tavrin::kb {

constexpr char kImageMagic[8] = {'T', 'A', 'V', 'R', 'I', 'N', 'K', 'B'};
// Images of knowledge bases with senses are format 2, those with use
// counts (and senses or not) format 3; the others keep format 1, which
// loaders that know nothing of senses read too.
constexpr std::uint32_t kImageVersion = 2;
constexpr std::uint32_t kImageVersionWithoutSenses = 1;
constexpr std::uint32_t kImageVersionWithUses = 3;

// Whether `start` (the first bytes of a file) begins like an image.
bool LooksLikeImage(std::string_view start);

// The knowledge base held by the `size` bytes at `data`, which `owner`
// keeps alive (the records stay in place); null with `*error` set when the
// bytes are no sound image. `source_name` names it in messages.
std::unique_ptr<KnowledgeBase> ReadImage(const char* data, std::size_t size,
                                         std::shared_ptr<const void> owner,
                                         std::string_view source_name,
                                         std::string* error);

// The image of `kb`, as bytes.
std::string ImageOf(const KnowledgeBase& kb);

// Checksum of the image bytes after the header's checksum field.
std::uint64_t ImageChecksum(const char* data, std::size_t size);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_IMAGE_H_
