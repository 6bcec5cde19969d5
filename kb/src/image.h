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
// Images of knowledge bases with senses are format 6 (the senses with
// their order by name, use counts or not, the irregular forms as the
// tables they are held in, each aligned so that a load uses it in place),
// those with use counts but no senses format 3; the others keep format 1,
// which loaders that know nothing of senses read too. Format 2 (senses,
// their order rebuilt at load), 3 with senses, 4 (the irregular forms line
// by line, grouped again at load) and 5 (their tables unaligned, copied)
// are no longer written, and still read.
constexpr std::uint32_t kImageVersion = 2;
constexpr std::uint32_t kImageVersionWithoutSenses = 1;
constexpr std::uint32_t kImageVersionWithUses = 3;
constexpr std::uint32_t kImageVersionWithSenseOrder = 4;
constexpr std::uint32_t kImageVersionWithFormTables = 5;
constexpr std::uint32_t kImageVersionWithAlignedForms = 6;

// Whether `start` (the first bytes of a file) begins like an image.
bool LooksLikeImage(std::string_view start);

// The knowledge base held by the `size` bytes at `data`, which `owner`
// keeps alive (the records stay in place); null with `*error` set when the
// bytes are no sound image. `source_name` names it in messages.
std::unique_ptr<KnowledgeBase> ReadImage(const char* data, std::size_t size,
                                         std::shared_ptr<const void> owner,
                                         std::string_view source_name,
                                         std::string* error);

// The image of `kb`, as bytes, in the newest format that holds it.
std::string ImageOf(const KnowledgeBase& kb);
// The image of `kb` in format `version`, or "" when that format cannot
// hold it (1: neither senses nor use counts; 2: senses without use counts;
// 3: use counts; 4, 5 and 6: senses). For checking that images of older
// formats still load.
std::string ImageInFormat(const KnowledgeBase& kb, std::uint32_t version);

// Checksum of the image bytes after the header's checksum field.
std::uint64_t ImageChecksum(const char* data, std::size_t size);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_IMAGE_H_
