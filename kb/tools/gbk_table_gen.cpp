// Writes kb/src/gbk_table.cpp: for every two-byte GBK code, the Unicode
// character it stands for (0 when the code is unassigned).
//
// The table is generated once with the C library's iconv and committed, so
// that the knowledge-base library itself needs nothing beyond the standard
// library at run time and builds where no iconv or GBK converter exists. A
// test regenerates it where iconv is available and compares.
//
// Only codes that survive the round trip GBK -> Unicode -> GBK are kept:
// the table is then exactly the inverse of the encoder, so a name converts
// to GBK in one way only. The program fails if any BMP character that iconv
// can encode is missing from the table.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kLeadFirst = 0x81, kLeadLast = 0xFE;
constexpr int kTrailFirst = 0x40, kTrailLast = 0xFE;
constexpr int kTrailCount = kTrailLast - kTrailFirst + 1;

// Converts `in` with `cd`; false when iconv rejects it.
bool Convert(iconv_t cd, const std::string& in, std::string* out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::vector<char> input(in.begin(), in.end());
  char buffer[16];
  char* in_ptr = input.data();
  std::size_t in_left = input.size();
  char* out_ptr = buffer;
  std::size_t out_left = sizeof buffer;
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == (std::size_t)-1) {
    return false;
  }
  if (iconv(cd, nullptr, nullptr, &out_ptr, &out_left) == (std::size_t)-1) {
    return false;
  }
  out->assign(buffer, out_ptr);
  return in_left == 0;
}

bool DecodeSingleUtf32(const std::string& utf32le, std::uint32_t* cp) {
  if (utf32le.size() != 4) return false;
  *cp = static_cast<unsigned char>(utf32le[0]) |
        static_cast<unsigned char>(utf32le[1]) << 8 |
        static_cast<unsigned char>(utf32le[2]) << 16 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(utf32le[3]))
            << 24;
  return true;
}

std::string Utf32(std::uint32_t cp) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((cp >> (8 * i)) & 0xFF);
  return s;
}

// An iconv handle closed on every return, so that a run that fails part
// way leaves nothing open (the sanitizer builds check for leaks at exit).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  const Converter to_unicode_converter("UTF-32LE", "GBK");
  const Converter to_gbk_converter("GBK", "UTF-32LE");
  if (!to_unicode_converter.ok() || !to_gbk_converter.ok()) {
    std::fprintf(stderr, "error: iconv has no GBK converter\n");
    return 1;
  }
  iconv_t to_unicode = to_unicode_converter.get();
  iconv_t to_gbk = to_gbk_converter.get();

  // Single bytes: GBK keeps ASCII as it is; check rather than assume.
  for (int b = 0; b < 0x80; ++b) {
    std::string out;
    std::uint32_t cp = 0;
    if (!Convert(to_unicode, std::string(1, static_cast<char>(b)), &out) ||
        !DecodeSingleUtf32(out, &cp) || cp != static_cast<std::uint32_t>(b)) {
      std::fprintf(stderr, "error: GBK byte 0x%02X is not ASCII\n", b);
      return 1;
    }
  }

  std::vector<std::uint16_t> table((kLeadLast - kLeadFirst + 1) * kTrailCount,
                                   0);
  std::vector<bool> covered(0x10000, false);
  for (int lead = kLeadFirst; lead <= kLeadLast; ++lead) {
    for (int trail = kTrailFirst; trail <= kTrailLast; ++trail) {
      const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
      std::string out, back;
      std::uint32_t cp = 0;
      if (!Convert(to_unicode, gbk, &out) || !DecodeSingleUtf32(out, &cp)) {
        continue;
      }
      if (cp < 0x80 || cp > 0xFFFF) continue;
      if (!Convert(to_gbk, Utf32(cp), &back) || back != gbk) continue;
      table[(lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst)] =
          static_cast<std::uint16_t>(cp);
      covered[cp] = true;
    }
  }
  for (std::uint32_t cp = 0x80; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;
    std::string back;
    if (Convert(to_gbk, Utf32(cp), &back) && back.size() == 2 && !covered[cp]) {
      std::fprintf(stderr,
                   "error: U+%04X encodes to GBK but is not in the "
                   "table\n",
                   static_cast<unsigned>(cp));
      return 1;
    }
  }

  std::FILE* file = std::fopen(argv[1], "w");
  if (file == nullptr) {
    std::fprintf(stderr, "error: cannot write %s: %s\n", argv[1],
                 std::strerror(errno));
    return 1;
  }
  std::fprintf(file,
               "// Generated by kb/tools/gbk_table_gen.cpp; do not edit.\n"
               "// Unicode character of every two-byte GBK code, 0 when "
               "unassigned.\n"
               "#include \"gbk.h\"\n\n"
               "namespace tavrin::kb {\n\n"
               "const std::uint16_t kGbkToUnicode[kGbkLeadCount * "
               "kGbkTrailCount] = {\n");
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::fprintf(file, "%s0x%04X,%s", i % 10 == 0 ? "    " : " ", table[i],
                 i % 10 == 9 || i + 1 == table.size() ? "\n" : "");
  }
  std::fprintf(file, "};\n\n}  // namespace tavrin::kb\n");
  if (std::fclose(file) != 0) {
    std::fprintf(stderr, "error: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
