/*
 * Converts UTF-8 to GBK by turning the decode table around into an array indexed by code point and
 * looking up each character there. ASCII bytes are copied straight through, so pure ASCII input
 * never causes the array to be built.
 */
#include "gbk.h"

#include <memory>

#include "utf8.h"

namespace tavrin::kb {
namespace {

// Unicode (BMP) to two-byte GBK code, 0 for none. Built once from the decode
// table; 128 KiB.
const std::uint16_t* EncodeTable() {
  static const std::unique_ptr<std::uint16_t[]> table = [] {
    auto t = std::make_unique<std::uint16_t[]>(0x10000);
    for (int lead = 0; lead < kGbkLeadCount; ++lead) {
      for (int trail = 0; trail < kGbkTrailCount; ++trail) {
        const std::uint16_t cp = kGbkToUnicode[lead * kGbkTrailCount + trail];
        if (cp != 0) {
          // Lead 0 and trail 0 give 0x8140. If two codes decode to one character, the later in
          // table order wins.
          t[cp] = static_cast<std::uint16_t>((lead + kGbkLeadFirst) << 8 |
                                             (trail + kGbkTrailFirst));
        }
      }
    }
    return t;
  }();
  return table.get();
}

}  // namespace

bool Utf8ToGbk(std::string_view utf8, std::string* out) {
  const std::uint16_t* encode = nullptr;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    if (encode == nullptr) encode = EncodeTable();
    const char32_t cp = DecodeUtf8(utf8, &i);
    // The range test must come first, because the array ends at 0xFFFF.
    if (cp > 0xFFFF || encode[cp] == 0) return false;
    out->push_back(static_cast<char>(encode[cp] >> 8));
    out->push_back(static_cast<char>(encode[cp] & 0xFF));
  }
  return true;
}

}  // namespace tavrin::kb
