// Candidate lists (`tavrin-ws neighbors --candidates FILE`, host
// ReadCandidateList) on arbitrary bytes, with the bundled knowledge base.
//
// Beyond "no crash": the list holds, in order, the senses of each line that
// holds a word, as FindTypedSenses finds that line alone; it counts those
// lines and the ones of no sense; every entry is one of the knowledge base;
// the same list with CR LF line ends, or read through a stream that hands
// out one byte at a time, gives the same list.
//
// Input: one byte that picks the run's part of speech, then the file.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "candidate_list.h"
#include "record_check.h"
#include "word_lookup.h"

namespace {

constexpr const char* kRunPos[] = {"", "n", "v", "a", "zz"};

// A stream buffer that hands out its text one byte per underflow.
class ByteAtATime : public std::streambuf {
 public:
  explicit ByteAtATime(std::string text) : text_(std::move(text)) {}

 protected:
  int_type underflow() override {
    if (at_ >= text_.size()) return traits_type::eof();
    setg(&text_[at_], &text_[at_], &text_[at_] + 1);
    ++at_;
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

tavrin::host::CandidateList Read(std::istream& in, std::string_view pos) {
  tavrin::host::CandidateList list;
  Require(tavrin::host::ReadCandidateList(in, "list.txt", pos, &list).ok,
          "a stream of bytes reads");
  return list;
}

bool Same(const tavrin::host::CandidateList& a,
          const tavrin::host::CandidateList& b) {
  return a.entries == b.entries && a.words == b.words &&
         a.unknown == b.unknown;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Require(tavrin::host::LoadKnowledgeBase(TAVRIN_SAMPLE_KB).ok,
          "the bundled knowledge base loads");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 1 || size > 1 << 12) return 0;
  const std::string_view pos =
      kRunPos[data[0] % (sizeof kRunPos / sizeof kRunPos[0])];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::istringstream in(text);
  const tavrin::host::CandidateList list = Read(in, pos);

  // The model: line by line.
  tavrin::host::CandidateList expected;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    ++expected.words;
    const tavrin::host::TypedSenses found =
        tavrin::host::FindTypedSenses(line, pos);
    if (found.senses.empty()) ++expected.unknown;
    expected.entries.insert(expected.entries.end(), found.senses.begin(),
                            found.senses.end());
  }
  Require(Same(list, expected), "the senses of each line, in order");
  Require(list.unknown <= list.words, "unknown words are words");
  const TAVRIN_ULONG entries = tavrin::host::EntryCount();
  for (TAVRIN_ULONG e : list.entries) {
    Require(e < entries, "entries of the knowledge base");
  }

  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::istringstream crlf_in(crlf);
  Require(Same(Read(crlf_in, pos), list), "CR LF line ends read alike");
  ByteAtATime bytes(text);
  std::istream byte_in(&bytes);
  Require(Same(Read(byte_in, pos), list), "a byte at a time reads alike");
  return 0;
}
