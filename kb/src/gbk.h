// Conversion of UTF-8 names to GBK bytes, the encoding in which the
// similarity library asks for names.
#ifndef TAVRIN_KB_SRC_GBK_H_
#define TAVRIN_KB_SRC_GBK_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin::kb {

// Two-byte GBK codes: lead byte 0x81..0xFE, trail byte 0x40..0xFE.
constexpr int kGbkLeadFirst = 0x81;
constexpr int kGbkLeadCount = 0xFE - 0x81 + 1;
constexpr int kGbkTrailFirst = 0x40;
constexpr int kGbkTrailCount = 0xFE - 0x40 + 1;

// Generated table (gbk_table.cpp): the Unicode character of each two-byte
// code, 0 when unassigned.
extern const std::uint16_t kGbkToUnicode[kGbkLeadCount * kGbkTrailCount];

// Appends the GBK form of valid UTF-8 `utf8` to `out`. False, with `out`
// unspecified, when a character has no GBK form.
bool Utf8ToGbk(std::string_view utf8, std::string* out);

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_GBK_H_
