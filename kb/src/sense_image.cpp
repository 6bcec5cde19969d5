/*
 * Turns the senses of a knowledge base into one block of bytes and back. SenseBlockOf writes
 * 32-bit values, with a count before each array and a size before each string, and ReadSenseBlock
 * takes them in exactly the same order, so a change to one needs the same change in the other.
 * Reading goes through Reader, which remembers its first failure and yields zeros from then on.
 * Only when all fields are in are they checked against each other, and only then are the derived
 * tables built from them.
 */
#include "sense_image.h"

#include <cstdint>
#include <cstring>

namespace tavrin::kb {
namespace {

void Put32(std::string* out, std::uint32_t value) {
  char bytes[4];
  std::memcpy(bytes, &value, 4);
  out->append(bytes, 4);
}

// Offset, then size: the order of SenseSpan's members, because Reader::Spans copies the pairs back
// as whole structs.
void PutSpans(std::string* out, const std::vector<SenseSpan>& spans) {
  Put32(out, static_cast<std::uint32_t>(spans.size()));
  for (const SenseSpan& span : spans) {
    Put32(out, span.offset);
    Put32(out, span.size);
  }
}

template <typename T>
void PutWords(std::string* out, const std::vector<T>& values) {
  Put32(out, static_cast<std::uint32_t>(values.size()));
  for (T value : values) Put32(out, static_cast<std::uint32_t>(value));
}

// Every read checked against the end of the block; the first failure kept.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::uint32_t Get() {
    // `at_` never passes the end, so the subtraction cannot wrap. After a failure each call gives
    // 0, so later counts are 0 and their arrays empty, and ReadSenseBlock need not test after
    // every field.
    if (!ok_ || bytes_.size() - at_ < 4) return Fail("senses cut short");
    std::uint32_t value;
    std::memcpy(&value, bytes_.data() + at_, 4);
    at_ += 4;
    return value;
  }
  // A count of items of `item` bytes that must still fit.
  std::uint32_t Count(std::size_t item) {
    const std::uint32_t count = Get();
    // Tested before anything is resized, so a wild count cannot ask for a huge array. The product
    // needs 64 bits: 0x40000000 items of 8 bytes would come to 0 in 32.
    if (ok_ && std::uint64_t{count} * item > bytes_.size() - at_) {
      return Fail("a count of senses beyond their block");
    }
    return count;
  }
  // Returns a view into the block, not a copy. Strings are not padded, so what follows may lie at
  // any address; that is why Get and Array use memcpy rather than a cast pointer.
  std::string_view Bytes() {
    const std::uint32_t size = Count(1);
    if (!ok_) return {};
    const std::string_view bytes = bytes_.substr(at_, size);
    at_ += size;
    return bytes;
  }
  // Arrays are copied whole: the image is in this machine's byte order
  // (its header says so), the order Put32 wrote them in.
  void Spans(std::vector<SenseSpan>* spans) { Array(spans); }
  template <typename T>
  void Words(std::vector<T>* values) {
    Array(values);
  }
  template <typename T>
  void Array(std::vector<T>* values) {
    static_assert(sizeof(T) % 4 == 0, "arrays of 32-bit values");
    values->resize(Count(sizeof(T)));
    // An empty vector's data() may be null, which memcpy must not be given even for no bytes.
    if (!values->empty()) {
      std::memcpy(values->data(), bytes_.data() + at_,
                  values->size() * sizeof(T));
      at_ += values->size() * sizeof(T);
    }
  }
  std::uint32_t Fail(const char* what) {
    if (ok_) what_ = what;
    ok_ = false;
    return 0;
  }
  bool ok() const { return ok_; }
  bool at_end() const { return at_ == bytes_.size(); }
  const char* what() const { return what_; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
  const char* what_ = "";
};

// Offsets that start at 0, never fall and end at `items`, one per sense
// and one more.
bool Cut(const std::vector<std::uint32_t>& starts, std::size_t senses,
         std::size_t items) {
  // The size is compared first, so starts[0] and back() are there to read. For 3 senses and 5
  // items, 0, 2, 2, 5 passes, its second sense being empty, while 0, 3, 2, 5 falls and is refused.
  if (starts.size() != senses + 1 || starts[0] != 0 || starts.back() != items) {
    return false;
  }
  for (std::size_t i = 1; i < starts.size(); ++i) {
    if (starts[i] < starts[i - 1]) return false;
  }
  return true;
}

}  // namespace

std::string SenseBlockOf(const SenseData& senses, bool with_order) {
  std::string out;
  Put32(&out, static_cast<std::uint32_t>(senses.text.size()));
  // Taken from `text`, not `own_text`, which stays empty for senses that were read from an image.
  out += senses.text;
  PutSpans(&out, senses.names);
  PutSpans(&out, senses.glosses);
  PutWords(&out, senses.example_starts);
  PutSpans(&out, senses.examples);
  PutWords(&out, senses.member_starts);
  PutWords(&out, senses.members);
  PutWords(&out, senses.word_starts);
  PutWords(&out, senses.gloss_words);
  PutWords(&out, senses.link_starts);
  Put32(&out, static_cast<std::uint32_t>(senses.links.size()));
  for (const SenseLink& link : senses.links) {
    Put32(&out, link.target);
    // The kind takes the low 16 bits and the direction the bit above them: kind 3 in reverse is
    // 0x10003.
    Put32(&out, link.kind | std::uint32_t{link.reverse} << 16);
  }
  Put32(&out, static_cast<std::uint32_t>(senses.link_kinds.size()));
  for (const std::string& kind : senses.link_kinds) {
    Put32(&out, static_cast<std::uint32_t>(kind.size()));
    out += kind;
  }
  if (with_order) PutWords(&out, senses.by_name);
  return out;
}

bool ReadSenseBlock(std::string_view block, std::size_t entries,
                    bool with_order, SenseData* senses, const char** what) {
  Reader in(block);
  // Used where it lies in the image, which the records keep alive.
  senses->text = in.Bytes();
  in.Spans(&senses->names);
  in.Spans(&senses->glosses);
  in.Words(&senses->example_starts);
  in.Spans(&senses->examples);
  in.Words(&senses->member_starts);
  in.Words(&senses->members);
  in.Words(&senses->word_starts);
  in.Words(&senses->gloss_words);
  in.Words(&senses->link_starts);
  senses->links.resize(in.Count(8));
  for (SenseLink& link : senses->links) {
    link.target = in.Get();
    const std::uint32_t kind = in.Get();
    link.kind = static_cast<std::uint16_t>(kind & 0xFFFF);
    link.reverse = static_cast<std::uint8_t>(kind >> 16);
    // Tests the value before its cut to 8 bits, as a direction of 0x100 would have become 0 in
    // link.reverse.
    if (kind >> 16 > 1) in.Fail("a link's direction out of range");
  }
  // Each kind takes at least the 4 bytes of its size, which bounds the count; the loop still stops
  // at the first string that does not fit.
  const std::uint32_t kinds = in.Count(4);
  for (std::uint32_t k = 0; k < kinds && in.ok(); ++k) {
    senses->link_kinds.emplace_back(in.Bytes());
  }
  if (with_order) in.Words(&senses->by_name);
  if (in.ok() && !in.at_end()) in.Fail("bytes after the senses");
  const std::size_t count = senses->names.size();
  // Must come before FinishSenses or FinishSensesInOrder, which use member_starts as indexes into
  // members without a test.
  if (in.ok() && (senses->glosses.size() != count ||
                  !Cut(senses->example_starts, count, senses->examples.size()) ||
                  !Cut(senses->member_starts, count, senses->members.size()) ||
                  !Cut(senses->word_starts, count, senses->gloss_words.size()) ||
                  !Cut(senses->link_starts, count, senses->links.size()))) {
    in.Fail("senses cut apart wrongly");
  }
  auto within = [&](const std::vector<SenseSpan>& spans) {
    for (const SenseSpan& span : spans) {
      if (std::uint64_t{span.offset} + span.size > senses->text.size()) {
        return false;
      }
    }
    return true;
  };
  // Also needed before the names are compared: View uses substr, which throws when an offset lies
  // past the end of the text.
  if (in.ok() && (!within(senses->names) || !within(senses->glosses) ||
                  !within(senses->examples))) {
    in.Fail("a sense's text out of range");
  }
  if (in.ok()) {
    for (const SenseLink& link : senses->links) {
      if (link.target >= count || link.kind >= senses->link_kinds.size()) {
        in.Fail("a link out of range");
        break;
      }
    }
  }
  if (in.ok() && !(with_order ? FinishSensesInOrder(senses, entries)
                               : FinishSenses(senses, entries))) {
    in.Fail(with_order
                ? "a sense member out of range, or senses not in order by name"
                : "a sense member out of range or named twice");
  }
  *what = in.what();
  // Leaves nothing half read, nor a `text` that still points into the refused block.
  if (!in.ok()) *senses = SenseData();
  return in.ok();
}

bool SenseWordsWithin(const SenseData& senses,
                      const std::vector<bool>& word_starts) {
  for (std::uint32_t id : senses.gloss_words) {
    // The size test comes first, so an id past the table is refused rather than looked up.
    if (id >= word_starts.size() || !word_starts[id]) return false;
  }
  return true;
}

}  // namespace tavrin::kb
