/*
 * Turns a knowledge base into one flat run of bytes and back. The writer fills a string front to
 * back: a zeroed header, tables, 64-aligned arrays, then the records; the header is patched last,
 * once sizes and checksum are known. The reader checks the header, walks the tables with a
 * bounds-checked cursor, places the arrays by the counts found there, checks their contents, and
 * gives out the result only when the checksum matches. The tables carry no field tags, so writer
 * and reader must go through the same fields in the same order and widths for each format.
 */
#include "image.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <system_error>
#include <vector>

#include "parser.h"
#include "sense_image.h"

namespace tavrin::kb {
namespace {

// Header: magic, version, byte order, file size, checksum (of every byte
// after it), records offset and count; then the tables; then, 64-aligned,
// the records.
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kByteOrderAt = 12;
constexpr std::size_t kFileSizeAt = 16;
// The sum covers the bytes from kRecordsAt (32) to the end. The four header fields before it are
// outside the sum and are compared by value instead.
constexpr std::size_t kChecksumAt = 24;
constexpr std::size_t kRecordsAt = 32;
constexpr std::size_t kRecordCountAt = 40;
constexpr std::size_t kHeaderSize = 48;
constexpr std::uint32_t kByteOrder = 0x01020304u;
// Images from this size on are summed on a thread of their own.
constexpr std::size_t kSumAsideFrom = std::size_t{1} << 20;

// Records are appended as raw structs and used in place at load, so the layout of S_DEF is part of
// the file format. This stops a build in which the size changed; fields swapped at equal size
// would pass unnoticed.
static_assert(sizeof(S_DEF) == 516, "records are written as they are");

// Appends the value's own bytes in the machine's order, without padding. The width in the file is
// sizeof(T), which is why callers holding a size_t name std::uint32_t outright: deduced, it could
// take 8 bytes where the reader expects 4.
template <typename T>
void Put(std::string* out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out->append(bytes, sizeof(T));
}

// A 32-bit length and then the bytes, without a terminator, so zero bytes inside a string survive;
// Cursor::GetBytes is the counterpart.
void PutBytes(std::string* out, std::string_view bytes) {
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(bytes.size()));
  out->append(bytes);
}

// Pads with zeros to the next multiple of 64: 130 bytes become 192, 128 stay 128. The zeros
// matter, since ReadImage refuses an image with anything else in the gaps.
void Align(std::string* out) { out->resize((out->size() + 63) / 64 * 64, '\0'); }

// Writes the elements only. Their number has to be among the tables already, because the reader
// needs it to find where the array ends; an empty table adds padding at most.
template <typename T>
void PutArray(std::string* out, const Table<T>& table) {
  Align(out);
  out->append(reinterpret_cast<const char*>(table.data()),
              sizeof(T) * table.size());
}

// The reader's half of Align: both must round alike, or arrays are looked for in the wrong place.
std::size_t Aligned(std::size_t at) { return (at + 63) / 64 * 64; }

// Formats that hold the irregular forms as tables; from format 6 each
// table's bytes start at a multiple of 8 from the image's start.
bool HoldsFormTables(std::uint32_t version) {
  return version == kImageVersionWithFormTables ||
         version == kImageVersionWithAlignedForms;
}
constexpr std::size_t kFormTableAlignment = 8;
static_assert(kFormTableAlignment % IrregularForms::kTableAlignment == 0,
              "aligned as the form tables need");

// Overwrites bytes that exist already; the string must hold at least `at` + sizeof(T) bytes. Used
// for header fields whose values are known only after the body is written.
template <typename T>
void PutAt(std::string* out, std::size_t at, T value) {
  std::memcpy(out->data() + at, &value, sizeof(T));
}

// Copies instead of casting the pointer, so `at` needs no alignment. Nothing is checked here: the
// caller must know that sizeof(T) bytes lie at `at`.
template <typename T>
T GetAt(const char* data, std::size_t at) {
  T value;
  std::memcpy(&value, data + at, sizeof(T));
  return value;
}

// Reads the tables: every read is checked against the end, and the first
// failure is kept.
class Cursor {
 public:
  // `begin` must not be past `end`: at_ <= end_ holds from here on, and the unsigned end_ - at_
  // relies on it. ReadImage refuses a records offset inside the header before it builds a cursor.
  Cursor(const char* data, std::size_t begin, std::size_t end)
      : data_(data), at_(begin), end_(end) {}

  template <typename T>
  T Get() {
    // After a failure each read gives zero without moving on, so a loop that doesn't test ok()
    // still ends, having read harmless zeros.
    if (!Have(sizeof(T))) return T{};
    const T value = GetAt<T>(data_, at_);
    at_ += sizeof(T);
    return value;
  }
  // The view points into the image itself, so it is good only as long as those bytes are; callers
  // that keep the text make a string of it. Empty after a failure.
  std::string_view GetBytes() {
    const std::uint32_t size = Get<std::uint32_t>();
    if (!Have(size)) return {};
    const std::string_view bytes(data_ + at_, size);
    at_ += size;
    return bytes;
  }
  // A count of items of at least `item_size` bytes each that must still
  // fit, so that a damaged count cannot make the reader allocate wildly.
  std::uint32_t GetCount(std::size_t item_size) {
    const std::uint32_t count = Get<std::uint32_t>();
    // With 10 bytes left and items of 4, a count of 2 passes (8) and 3 fails (12). The product is
    // taken in 64 bits so that a large count can't wrap to a small one. Returning 0 keeps the
    // caller's loop and resize from running on the bad number.
    if (ok_ && static_cast<std::uint64_t>(count) * item_size > end_ - at_) {
      Fail("a count beyond the end of the tables");
      return 0;
    }
    return count;
  }
  // Later failures are often only the zeros that follow the first one, so they don't replace its
  // message. The pointer is kept, not the text: `what` must outlive the cursor.
  void Fail(const char* what) {
    if (ok_) what_ = what;
    ok_ = false;
  }
  bool ok() const { return ok_; }
  const char* what() const { return what_; }
  std::size_t at() const { return at_; }

 private:
  bool Have(std::size_t bytes) {
    // Compared with what is left rather than as at_ + bytes > end_, since that sum could overflow.
    if (ok_ && bytes > end_ - at_) Fail("tables cut short");
    return ok_;
  }

  const char* data_;
  std::size_t at_;
  std::size_t end_;
  bool ok_ = true;
  const char* what_ = "";
};

// Added in 64 bits: offset 0xFFFFFFFF with size 2 would wrap to 1 in 32 bits and pass. A span may
// end exactly at `size`.
bool SpanWithin(TextSpan span, std::size_t size) {
  return static_cast<std::uint64_t>(span.offset) + span.size <= size;
}

// `r` must be from 1 to 63; a shift by 64 is undefined.
std::uint64_t Rotate(std::uint64_t x, int r) {
  return (x << r) | (x >> (64 - r));
}

}  // namespace

bool LooksLikeImage(std::string_view start) {
  // The length is tested first, so that memcmp stays within a shorter input.
  return start.size() >= sizeof kImageMagic &&
         std::memcmp(start.data(), kImageMagic, sizeof kImageMagic) == 0;
}

// Four independent lanes, so that the check of a large image runs at memory
// speed rather than at the latency of one multiply chain.
std::uint64_t ImageChecksum(const char* data, std::size_t size) {
  constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
  constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
  std::uint64_t lane[4] = {kPrime1, kPrime2, ~kPrime1, ~kPrime2};
  std::size_t i = 0;
  // Whole blocks of 32 bytes, 8 for each lane: of 100 bytes, 96 go through here in three rounds
  // and the last 4 through the byte loop below. Words are read in the machine's byte order, so the
  // sum depends on it.
  for (; i + 32 <= size; i += 32) {
    for (int k = 0; k < 4; ++k) {
      const std::uint64_t word = GetAt<std::uint64_t>(data, i + 8 * k);
      lane[k] = Rotate(lane[k] + word * kPrime2, 31) * kPrime1;
    }
  }
  // Starting from the size makes inputs that differ only in length start apart. The lanes are
  // folded in one after another with a rotation between, so swapping two lanes' contents changes
  // the result.
  std::uint64_t h = size;
  for (int k = 0; k < 4; ++k) h = Rotate(h ^ lane[k], 27) * kPrime1 + kPrime2;
  for (; i < size; ++i) {
    // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed, which
    // would give another sum there.
    h = Rotate(h ^ static_cast<unsigned char>(data[i]) * kPrime1, 11) *
        kPrime2;
  }
  // Folds the high bits into the low ones, which multiplication alone doesn't do. The arithmetic
  // of this function is part of the file format: a change makes existing images fail their check.
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  return h;
}

// Each of the three choices meets the condition ImageInFormat sets for that format, so the result
// here is not the empty string.
std::string ImageOf(const KnowledgeBase& kb) {
  // Senses only where there are some, so that other images keep format 1,
  // and use counts only where the text has uses lines.
  return ImageInFormat(kb, !kb.senses.empty() ? kImageVersionWithAlignedForms
                           : kb.has_uses      ? kImageVersionWithUses
                                              : kImageVersionWithoutSenses);
}

std::string ImageInFormat(const KnowledgeBase& kb, std::uint32_t version) {
  const bool senses = !kb.senses.empty();
  // A format is refused when it would lose something, such as use counts in format 2, or when it
  // requires what is absent, such as senses in format 6. An unknown version falls through to the
  // last arm and is refused too.
  const bool holds =
      version == kImageVersionWithoutSenses ? !senses && !kb.has_uses
      : version == kImageVersion            ? senses && !kb.has_uses
      : version == kImageVersionWithUses    ? kb.has_uses
      : (version == kImageVersionWithSenseOrder ||
         version == kImageVersionWithFormTables ||
         version == kImageVersionWithAlignedForms) &&
            senses;
  if (!holds) return std::string();
  // Room for the header, filled in at the end; offsets taken from out.size() thus count from the
  // start of the image.
  std::string out(kHeaderSize, '\0');
  // The text file's name: the pair lines that index warnings cite are its.
  PutBytes(&out, kb.source_name);
  Put<std::uint32_t>(&out, static_cast<std::uint32_t>(kb.roles));
  Put<std::uint32_t>(&out, static_cast<std::uint32_t>(kb.frames));
  PutBytes(&out, kb.text);
  PutBytes(&out, kb.gbk_text);
  Put<std::uint32_t>(&out, static_cast<std::uint32_t>(kb.names.size()));
  // A name takes 27 bytes: four 32-bit numbers, a flag byte, a 16-bit hypernym and two 32-bit
  // frames. The reader's GetCount(27) must follow a change here.
  for (const Name& name : kb.names) {
    Put(&out, name.utf8.offset);
    Put(&out, name.utf8.size);
    Put(&out, name.gbk.offset);
    Put(&out, name.gbk.size);
    Put<std::uint8_t>(&out, name.is_role ? 1 : 0);
    Put(&out, name.hypernym);
    Put(&out, name.frame);
    Put(&out, name.nearest_frame);
  }
  // Counts of the arrays that follow the tables, in place.
  Put<std::uint32_t>(&out, static_cast<std::uint32_t>(kb.paths.size()));
  // The reader uses the entry count for the array of entry records as well, and the name count for
  // the taxa, so those arrays must be of equal length with entries and names.
  Put<std::uint32_t>(&out, static_cast<std::uint32_t>(kb.entries.size()));
  Put<std::uint32_t>(&out,
                     static_cast<std::uint32_t>(kb.word_index.slots().size()));
  Put<std::uint32_t>(
      &out, static_cast<std::uint32_t>(kb.word_index.records().size()));
  const SynonymGroupList groups = kb.SynonymGroups();
  Put<std::uint32_t>(&out, static_cast<std::uint32_t>(groups.size()));
  for (const EntryList group : groups) {
    Put<std::uint32_t>(&out, static_cast<std::uint32_t>(group.size));
    for (TAVRIN_ULONG e : group) Put<std::uint32_t>(&out, e);
  }
  // Antonyms first, then converses. The line numbers lie in a vector parallel to the pairs, so the
  // same index serves both.
  for (const auto* pairs : {&kb.antonyms, &kb.converses}) {
    const auto& lines =
        pairs == &kb.antonyms ? kb.antonym_lines : kb.converse_lines;
    Put<std::uint32_t>(&out, static_cast<std::uint32_t>(pairs->size()));
    for (std::size_t i = 0; i < pairs->size(); ++i) {
      Put<std::uint32_t>(&out, (*pairs)[i].first);
      Put<std::uint32_t>(&out, (*pairs)[i].second);
      Put<std::uint32_t>(&out, lines[i]);
    }
  }
  Put<std::uint32_t>(&out, static_cast<std::uint32_t>(kb.warnings.size()));
  for (const std::string& warning : kb.warnings) PutBytes(&out, warning);
  // Word forms. The maps in key order, so that one knowledge base always
  // gives the same bytes.
  PutBytes(&out, kb.separator);
  Put<std::uint32_t>(&out, static_cast<std::uint32_t>(kb.form_lines));
  if (HoldsFormTables(version)) {
    // Formats 5 and 6: the tables as they are held, used in place or
    // copied back whole at load; in format 6 zeros before each table's
    // length put its bytes at a multiple of 8.
    const IrregularForms forms = kb.forms.InKeyOrder();
    const IrregularForms::Tables tables = forms.Raw();
    for (std::string_view table :
         {tables.text, tables.bases, tables.lines, tables.keys}) {
      // The 4-byte length comes between the padding and the table, so it is counted in: at size
      // 101, seven zeros lead to 108, the length fills up to 112, and the table starts there, at
      // 14 times 8.
      while (version == kImageVersionWithAlignedForms &&
             (out.size() + sizeof(std::uint32_t)) % kFormTableAlignment != 0) {
        out.push_back('\0');
      }
      PutBytes(&out, table);
    }
  }
  if (!HoldsFormTables(version)) {
    Put<std::uint32_t>(&out, static_cast<std::uint32_t>(kb.forms.size()));
  }
  // Formats 1 to 4 nest the forms: the inflected form, its number of lines, and for each line its
  // part of speech, number of bases and bases.
  for (std::size_t k = 0; !HoldsFormTables(version) && k < kb.forms.size();
       ++k) {
    PutBytes(&out, kb.forms.Inflected(k));
    Put<std::uint32_t>(&out, static_cast<std::uint32_t>(kb.forms.LineCount(k)));
    for (std::size_t i = 0; i < kb.forms.LineCount(k); ++i) {
      const IrregularForms::Line form = kb.forms.LineOf(k, i);
      PutBytes(&out, form.pos());
      Put<std::uint32_t>(&out, static_cast<std::uint32_t>(form.base_count()));
      for (std::size_t b = 0; b < form.base_count(); ++b) {
        PutBytes(&out, form.base(b));
      }
    }
  }
  Put<std::uint32_t>(&out, static_cast<std::uint32_t>(kb.suffix_rules.size()));
  for (const SuffixRule& rule : kb.suffix_rules) {
    PutBytes(&out, rule.pos);
    PutBytes(&out, rule.suffix);
    PutBytes(&out, rule.replacement);
  }
  // Pointers to the map's own keys are sorted, so the strings aren't copied; the map must not
  // change until they are written.
  std::vector<const std::string*> keys;
  for (const auto& [folded, first] : kb.by_folded_word) keys.push_back(&folded);
  std::sort(keys.begin(), keys.end(),
            [](const std::string* a, const std::string* b) { return *a < *b; });
  Put<std::uint32_t>(&out, static_cast<std::uint32_t>(keys.size()));
  for (const std::string* folded : keys) {
    PutBytes(&out, *folded);
    const std::vector<std::uint32_t>& first = kb.by_folded_word.at(*folded);
    Put<std::uint32_t>(&out, static_cast<std::uint32_t>(first.size()));
    for (std::uint32_t e : first) Put(&out, e);
  }
  Put<std::uint32_t>(&out,
                     static_cast<std::uint32_t>(kb.parts_of_speech.size()));
  for (const std::string& pos : kb.parts_of_speech) PutBytes(&out, pos);
  // Format 2: the senses' block. Format 3: whether there are senses, their
  // block if so, then the counts. Formats 4 to 6: whether there are use
  // counts, the senses' block with their order by name, then the counts if
  // any.
  if (version == kImageVersion) {
    PutBytes(&out, SenseBlockOf(kb.senses, /*with_order=*/false));
  } else if (version == kImageVersionWithUses) {
    Put<std::uint8_t>(&out, senses ? 1 : 0);
    if (senses) PutBytes(&out, SenseBlockOf(kb.senses, /*with_order=*/false));
  } else if (version == kImageVersionWithSenseOrder ||
             HoldsFormTables(version)) {
    Put<std::uint8_t>(&out, kb.has_uses ? 1 : 0);
    PutBytes(&out, SenseBlockOf(kb.senses, /*with_order=*/true));
  }
  // Formats 1 and 2 don't get in here, as `holds` refused them a knowledge base with uses. The
  // reader insists on entries strictly ascending and counts above zero, so kb.uses has to be so
  // already.
  if (kb.has_uses) {
    Put<std::uint32_t>(&out, static_cast<std::uint32_t>(kb.uses.size()));
    for (const auto& [entry, uses] : kb.uses) {
      Put<std::uint32_t>(&out, entry);
      Put<std::uint32_t>(&out, uses);
    }
  }

  // The arrays, each 64-aligned: per code, the paths, per entry, the
  // entries' records, the word table's slots and records; then the records.
  PutArray(&out, kb.taxa);
  PutArray(&out, kb.paths);
  PutArray(&out, kb.entries);
  PutArray(&out, kb.entry_record);
  PutArray(&out, kb.word_index.slots());
  PutArray(&out, kb.word_index.records());
  Align(&out);
  // Taken after the alignment, so it is a multiple of 64. It also tells the reader where tables
  // and arrays must end.
  const std::size_t records_at = out.size();
  out.append(reinterpret_cast<const char*>(kb.records.data()),
             sizeof(S_DEF) * kb.records.size());

  std::memcpy(out.data(), kImageMagic, sizeof kImageMagic);
  PutAt<std::uint32_t>(&out, kVersionAt, version);
  PutAt<std::uint32_t>(&out, kByteOrderAt, kByteOrder);
  PutAt<std::uint64_t>(&out, kFileSizeAt, out.size());
  PutAt<std::uint64_t>(&out, kRecordsAt, records_at);
  PutAt<std::uint64_t>(&out, kRecordCountAt, kb.records.size());
  // Must come last: the sum covers the records offset and count set just above.
  PutAt<std::uint64_t>(&out, kChecksumAt,
                       ImageChecksum(out.data() + kRecordsAt,
                                     out.size() - kRecordsAt));
  return out;
}

// On failure `*error` is set and null returned; on success `*error` is left as it was. Both sides
// of a failure found past the header go through `damaged`, which reports a checksum mismatch in
// preference to the failed check.
std::unique_ptr<KnowledgeBase> ReadImage(const char* data, std::size_t size,
                                         std::shared_ptr<const void> owner,
                                         std::string_view source_name,
                                         std::string* error) {
  const std::string name(source_name);
  if (!LooksLikeImage({data, size})) {
    *error = name + ": not a knowledge-base image, expected a file written "
                    "by tavrin-ws compile";
    return nullptr;
  }
  // The magic vouches for 8 bytes only; the fields read next need the whole header to be there.
  if (size < kHeaderSize) {
    *error = name + ": knowledge-base image of " + std::to_string(size) +
             " bytes, expected a header of " + std::to_string(kHeaderSize) +
             " (truncated); compile it again";
    return nullptr;
  }
  const auto version = GetAt<std::uint32_t>(data, kVersionAt);
  if (version != kImageVersion && version != kImageVersionWithoutSenses &&
      version != kImageVersionWithUses &&
      version != kImageVersionWithSenseOrder && !HoldsFormTables(version)) {
    *error = name + ": knowledge-base image of format version " +
             std::to_string(version) + ", expected version " +
             std::to_string(kImageVersionWithoutSenses) + ", " +
             std::to_string(kImageVersion) + ", " +
             std::to_string(kImageVersionWithUses) + ", " +
             std::to_string(kImageVersionWithSenseOrder) + ", " +
             std::to_string(kImageVersionWithFormTables) + " or " +
             std::to_string(kImageVersionWithAlignedForms) +
             "; compile it again with this version of tavrin-ws";
    return nullptr;
  }
  if (GetAt<std::uint32_t>(data, kByteOrderAt) != kByteOrder) {
    *error = name + ": knowledge-base image written on a machine of the "
                    "other byte order, expected this machine's; compile it "
                    "again here";
    return nullptr;
  }
  const auto file_size = GetAt<std::uint64_t>(data, kFileSizeAt);
  // Longer files are refused as well as shorter ones, but only the shorter are called truncated.
  if (file_size != size) {
    *error = name + ": knowledge-base image of " + std::to_string(size) +
             " bytes, expected " + std::to_string(file_size) +
             (size < file_size ? " (truncated)" : "") + "; compile it again";
    return nullptr;
  }
  // Summing a large image takes as long as reading its tables, so the two
  // run side by side; nothing read is used before the sum is known to match,
  // and a table that fails a check is reported as such only when it does.
  const std::uint64_t expected_sum = GetAt<std::uint64_t>(data, kChecksumAt);
  auto sum_of_image = [data, size] {
    return ImageChecksum(data + kRecordsAt, size - kRecordsAt);
  };
  // A future from std::async waits for its thread when destroyed. An early return below therefore
  // doesn't leave a thread reading bytes the caller may release.
  std::future<std::uint64_t> pending;
  if (size >= kSumAsideFrom) {
    try {
      pending = std::async(std::launch::async, sum_of_image);
    } catch (const std::system_error&) {
      // No thread to spare: summed below instead.
    }
  }
  bool sum_known = false;
  bool sum_ok = false;
  // The result is kept because get() empties the future: a second call would otherwise sum the
  // whole image again. Without a thread the sum is worked out here, on first need.
  auto sum_matches = [&] {
    if (!sum_known) {
      sum_ok = (pending.valid() ? pending.get() : sum_of_image()) ==
               expected_sum;
      sum_known = true;
    }
    return sum_ok;
  };
  auto damaged = [&](const std::string& what) {
    *error = name + ": damaged knowledge-base image (" +
             (sum_matches() ? what : std::string("checksum mismatch")) +
             "), expected an image written by tavrin-ws compile; compile "
             "it again";
    return nullptr;
  };
  const auto records_at = GetAt<std::uint64_t>(data, kRecordsAt);
  const auto record_count = GetAt<std::uint64_t>(data, kRecordCountAt);
  // The records must fill the image exactly to its end: two of 516 bytes from offset 640 need a
  // size of 1672. The division comes before the multiplication, so a huge count is refused before
  // the product could overflow. The lower bound keeps the cursor's range from being negative.
  if (records_at < kHeaderSize || records_at > size ||
      record_count > (size - records_at) / sizeof(S_DEF) ||
      records_at + record_count * sizeof(S_DEF) != size) {
    return damaged("records out of place");
  }

  auto kb = std::make_unique<KnowledgeBase>();
  Cursor in(data, kHeaderSize, records_at);
  kb->source_name = std::string(in.GetBytes());
  kb->roles = in.Get<std::uint32_t>();
  kb->frames = in.Get<std::uint32_t>();
  kb->text = std::string(in.GetBytes());
  kb->gbk_text = std::string(in.GetBytes());
  // 27 is the size of a written name. In the calls of GetCount below, the argument is likewise the
  // least an item can take, an empty string counting as its 4-byte length.
  const std::uint32_t name_count = in.GetCount(27);
  if (name_count > parsing::kMaxNames) in.Fail("too many names");
  kb->names.resize(in.ok() ? name_count : 0);
  std::size_t roles = 0;
  for (Name& n : kb->names) {
    n.utf8.offset = in.Get<std::uint32_t>();
    n.utf8.size = in.Get<std::uint32_t>();
    n.gbk.offset = in.Get<std::uint32_t>();
    n.gbk.size = in.Get<std::uint32_t>();
    const auto is_role = in.Get<std::uint8_t>();
    n.is_role = is_role != 0;
    n.hypernym = in.Get<std::uint16_t>();
    n.frame = in.Get<std::int32_t>();
    n.nearest_frame = in.Get<std::int32_t>();
    // Frames index the records, with -1 for none. The 1 is added in 64 bits so that -1 becomes 0
    // and passes: with 5 records, frame 4 gives 5 and passes, frame 5 gives 6 and fails.
    if (is_role > 1 || !SpanWithin(n.utf8, kb->text.size()) ||
        !SpanWithin(n.gbk, kb->gbk_text.size()) || n.frame < -1 ||
        n.nearest_frame < -1 ||
        static_cast<std::uint64_t>(std::int64_t{n.frame} + 1) > record_count ||
        static_cast<std::uint64_t>(std::int64_t{n.nearest_frame} + 1) >
            record_count) {
      in.Fail("a name out of range");
    }
    roles += n.is_role;
  }
  // A second pass, because a hypernym may point to a name further on whose role flag the first
  // loop hadn't read yet. Roles can't have a hypernym, nor be one.
  for (const Name& n : kb->names) {
    if (n.hypernym == kUnknownCode) continue;
    if (n.is_role || n.hypernym >= kb->names.size() ||
        kb->names[n.hypernym].is_role) {
      in.Fail("a hypernym out of range");
    }
  }
  if (roles != kb->roles) in.Fail("role count");

  // These counts belong to arrays that lie after the tables, so GetCount, which measures against
  // the bytes left for tables, isn't used; `place` later checks them against the room before the
  // records.
  const std::uint32_t path_count = in.Get<std::uint32_t>();
  const std::uint32_t entry_count = in.Get<std::uint32_t>();
  // Tables sized by the entry count are built before the entry arrays are
  // placed; a count the arrays before the records cannot hold is refused
  // first, so that a damaged count never asks for gigabytes.
  if (entry_count > records_at / (sizeof(Entry) + sizeof(std::uint32_t))) {
    in.Fail("an entry count larger than the image");
  }
  const std::uint32_t slot_count = in.Get<std::uint32_t>();
  const std::uint32_t word_units = in.Get<std::uint32_t>();
  const std::uint32_t group_count = in.GetCount(4);
  kb->synonym_starts.reserve(static_cast<std::size_t>(group_count) + 1);
  for (std::uint32_t g = 0; g < group_count; ++g) {
    const std::uint32_t members = in.GetCount(4);
    for (std::uint32_t k = 0; k < members; ++k) {
      const std::uint32_t e = in.Get<std::uint32_t>();
      if (e >= entry_count) in.Fail("a synonym out of range");
      kb->synonym_members.push_back(e);
    }
    if (kb->synonym_members.size() > 0xFFFFFFFFu) {
      in.Fail("more synonyms than 32-bit offsets count");
    }
    // The running total after the group is stored: groups of 3 and 2 members add 3 and then 5.
    kb->synonym_starts.push_back(
        static_cast<std::uint32_t>(kb->synonym_members.size()));
  }
  for (auto* pairs : {&kb->antonyms, &kb->converses}) {
    auto& lines = pairs == &kb->antonyms ? kb->antonym_lines
                                         : kb->converse_lines;
    const std::uint32_t count = in.GetCount(12);
    pairs->resize(count);
    lines.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      (*pairs)[i].first = in.Get<std::uint32_t>();
      (*pairs)[i].second = in.Get<std::uint32_t>();
      lines[i] = in.Get<std::uint32_t>();
      if ((*pairs)[i].first >= entry_count || (*pairs)[i].second >= entry_count) {
        in.Fail("a pair out of range");
      }
    }
  }
  const std::uint32_t warning_count = in.GetCount(4);
  for (std::uint32_t i = 0; i < warning_count && in.ok(); ++i) {
    kb->warnings.emplace_back(in.GetBytes());
  }
  kb->separator = std::string(in.GetBytes());
  kb->form_lines = in.Get<std::uint32_t>();
  if (HoldsFormTables(version)) {
    IrregularForms::Tables tables;
    for (std::string_view* table :
         {&tables.text, &tables.bases, &tables.lines, &tables.keys}) {
      // The same steps as the writer's, from the cursor's place. A byte other than zero is
      // refused; the failure also ends the loop.
      while (version == kImageVersionWithAlignedForms && in.ok() &&
             (in.at() + sizeof(std::uint32_t)) % kFormTableAlignment != 0) {
        if (in.Get<std::uint8_t>() != 0) in.Fail("word form tables out of place");
      }
      *table = in.GetBytes();
    }
    const char* what = "";
    // Take checks the tables and may keep pointers into the image instead of copying, so in that
    // case the forms depend on `owner` too.
    if (in.ok() && !kb->forms.Take(tables, kb->form_lines, &what)) {
      in.Fail(what);
    }
  }
  // Older formats: the lines one by one, grouped again.
  const std::uint32_t inflected_count =
      HoldsFormTables(version) ? 0 : in.GetCount(8);
  // At least a line and a base of a few bytes each per inflected form, and
  // never more bytes than the tables have left (the count was checked
  // against them too).
  kb->forms.Reserve(inflected_count,
                    std::min<std::size_t>(std::size_t{inflected_count} * 24,
                                          records_at - in.at()));
  std::vector<std::string_view> bases;
  for (std::uint32_t i = 0; i < inflected_count && in.ok(); ++i) {
    const std::string_view inflected = in.GetBytes();
    const std::uint32_t form_count = in.GetCount(8);
    for (std::uint32_t f = 0; f < form_count && in.ok(); ++f) {
      const std::string_view pos = in.GetBytes();
      const std::uint32_t base_count = in.GetCount(4);
      bases.clear();
      // The total is worked out before Add, so that the text kept for the forms stays within what
      // 32-bit offsets can reach.
      std::uint64_t bytes = kb->forms.bytes() + inflected.size() + pos.size();
      for (std::uint32_t b = 0; b < base_count && in.ok(); ++b) {
        bases.push_back(in.GetBytes());
        bytes += bases.back().size();
      }
      if (bytes > 0xFFFFFFFFu) in.Fail("word forms past 4 GiB");
      if (!in.ok()) break;
      kb->forms.Add(inflected, pos, bases);
    }
  }
  // Only for lines that were added one by one. Tables accepted by Take are grouped already and
  // lack the per-line inflected forms that Finish reads.
  if (!HoldsFormTables(version)) kb->forms.Finish();
  const std::uint32_t rule_count = in.GetCount(12);
  for (std::uint32_t r = 0; r < rule_count && in.ok(); ++r) {
    SuffixRule rule;
    rule.pos = std::string(in.GetBytes());
    rule.suffix = std::string(in.GetBytes());
    rule.replacement = std::string(in.GetBytes());
    kb->suffix_rules.push_back(std::move(rule));
  }
  const std::uint32_t folded_count = in.GetCount(8);
  for (std::uint32_t i = 0; i < folded_count && in.ok(); ++i) {
    std::vector<std::uint32_t>& first =
        kb->by_folded_word[std::string(in.GetBytes())];
    const std::uint32_t count = in.GetCount(4);
    for (std::uint32_t k = 0; k < count && in.ok(); ++k) {
      first.push_back(in.Get<std::uint32_t>());
      if (first.back() >= entry_count) in.Fail("a folded word out of range");
    }
  }
  const std::uint32_t pos_count = in.GetCount(4);
  for (std::uint32_t i = 0; i < pos_count && in.ok(); ++i) {
    kb->parts_of_speech.emplace_back(in.GetBytes());
  }
  bool with_uses = version == kImageVersionWithUses;
  bool with_senses = version == kImageVersion;
  const bool with_order =
      version == kImageVersionWithSenseOrder || HoldsFormTables(version);
  if (with_uses) {
    // Format 3: whether there are senses.
    with_senses = in.ok() && in.Get<std::uint8_t>() != 0;
  } else if (with_order) {
    // Formats 4 to 6: senses always; whether there are use counts.
    const std::uint8_t flag = in.Get<std::uint8_t>();
    if (flag > 1) in.Fail("a flag out of range");
    with_uses = flag != 0;
    with_senses = true;
  }
  if (with_senses && in.ok()) {
    // The block has a length of its own, so ReadSenseBlock works on just these bytes; `with_order`
    // tells it whether the order by name is stored in them.
    const std::string_view block = in.GetBytes();
    const char* what = "";
    if (in.ok() && !ReadSenseBlock(block, entry_count, with_order,
                                   &kb->senses, &what)) {
      in.Fail(what);
    }
    if (in.ok() && kb->senses.empty()) in.Fail("an empty sense block");
  }
  if (with_uses && in.ok()) {
    kb->has_uses = true;
    const std::uint32_t use_count = in.GetCount(8);
    kb->uses.resize(use_count);
    for (std::uint32_t i = 0; i < use_count && in.ok(); ++i) {
      kb->uses[i].first = in.Get<std::uint32_t>();
      kb->uses[i].second = in.Get<std::uint32_t>();
      // Strictly ascending entries rule out duplicates as well; a zero count is refused because
      // the entry should then not be listed.
      if (kb->uses[i].first >= entry_count || kb->uses[i].second == 0 ||
          (i > 0 && kb->uses[i].first <= kb->uses[i - 1].first)) {
        in.Fail("a uses count out of range or order");
      }
    }
  }
  if (!in.ok()) return damaged(in.what());

  // The arrays, where the writer put them: each 64-aligned after the last.
  std::size_t at = in.at();
  bool placed = true;
  // Finds the next array: from 130 it starts at 192, and the 62 bytes between must be zero. The
  // count is compared by division, so that count * item can't overflow. One failure makes the
  // later calls fail too, so a single test after the six is enough.
  auto place = [&](std::uint64_t count, std::size_t item) -> const char* {
    const std::size_t begin = Aligned(at);
    for (std::size_t k = at; k < begin && k < records_at; ++k) {
      placed &= data[k] == '\0';
    }
    if (!placed || begin > records_at || count > (records_at - begin) / item) {
      placed = false;
      return nullptr;
    }
    at = begin + count * item;
    return data + begin;
  };
  const char* taxa = place(kb->names.size(), sizeof(Taxon));
  const char* paths = place(path_count, sizeof(std::uint16_t));
  const char* entries = place(entry_count, sizeof(Entry));
  const char* entry_record = place(entry_count, sizeof(std::uint32_t));
  const char* slots = place(slot_count, sizeof(WordIndex::Slot));
  const char* word_records = place(word_units, sizeof(TAVRIN_ULONG));
  // The padded end of the last array must be where the records begin, which also proves the
  // records' offset a multiple of 64.
  if (!placed || Aligned(at) != records_at) return damaged("arrays out of place");
  for (std::size_t k = at; k < records_at; ++k) {
    if (data[k] != '\0') return damaged("bytes after the arrays");
  }
  // Everything the facade follows, checked once here: a damaged image that
  // fits its checksum may give odd answers, never a read out of bounds.
  kb->taxa.View(reinterpret_cast<const Taxon*>(taxa), kb->names.size());
  kb->paths.View(reinterpret_cast<const std::uint16_t*>(paths), path_count);
  // A taxon repeats part of its name's data, so the two are compared and the ranges checked for
  // the name hold here too; a role's nearest frame must be -1. Only the path's length and place
  // need checks of their own.
  for (std::size_t c = 0; c < kb->taxa.size(); ++c) {
    const Taxon& t = kb->taxa[c];
    const Name& n = kb->names[c];
    if (t.is_concept != (n.is_role ? 0 : 1) || t.hypernym != n.hypernym ||
        t.nearest_frame != (n.is_role ? -1 : n.nearest_frame) ||
        t.path_length >= HYPERNYM_PATH_MAX ||
        std::uint64_t{t.path_offset} + t.path_length > path_count) {
      return damaged("taxonomy data out of range");
    }
  }
  for (std::uint16_t code : kb->paths) {
    if (code >= kb->names.size()) return damaged("a path out of range");
  }
  // Filled by Use and read by the two checks below, so the word table has to come first: a gloss
  // or an entry may refer only to an offset at which a word starts.
  std::vector<bool> word_starts;
  if (!kb->word_index.Use(
          reinterpret_cast<const WordIndex::Slot*>(slots), slot_count,
          reinterpret_cast<const TAVRIN_ULONG*>(word_records), word_units,
          entry_count, &word_starts)) {
    return damaged("word table out of range");
  }
  if (!SenseWordsWithin(kb->senses, word_starts)) {
    return damaged("a gloss word out of range");
  }
  kb->entries.View(reinterpret_cast<const Entry*>(entries), entry_count);
  kb->entry_record.View(reinterpret_cast<const std::uint32_t*>(entry_record),
                        entry_count);
  // The size test guards the lookup in word_starts after it. The part of speech must lie in the
  // text and the record number below the record count.
  for (std::uint32_t e = 0; e < entry_count; ++e) {
    const Entry& entry = kb->entries[e];
    if (entry.word.offset >= word_starts.size() ||
        !word_starts[entry.word.offset] ||
        !SpanWithin(entry.pos, kb->text.size()) ||
        kb->entry_record[e] >= record_count) {
      return damaged("an entry out of range");
    }
  }

  const S_DEF* records = reinterpret_cast<const S_DEF*>(data + records_at);
  for (std::uint64_t r = 0; r < record_count; ++r) {
    // NodeNum is a count held inside each record; bounding it here spares later readers of the
    // nodes a check.
    if (records[r].NodeNum < 1 || records[r].NodeNum > DEF_MAX_NODES) {
      return damaged("a record out of range");
    }
  }
  if (kb->frames > record_count) return damaged("frame count");
  BuildGbkMap(kb.get());
  // The sum is compared only now, so the code above ran on bytes that might be damaged and can't
  // lean on it: a new table needs its own checks of counts and offsets.
  if (!sum_matches()) return damaged("checksum mismatch");
  // The one place where `owner` is handed on. It must keep the whole image alive, not just the
  // records, as word forms used in place point into it as well.
  kb->records.Use(records, static_cast<std::size_t>(record_count),
                  std::move(owner));
  return kb;
}

}  // namespace tavrin::kb
