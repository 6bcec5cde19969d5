// Words as users type them (host FindTypedSenses: "Cars", "ice cream",
// "cat#n", "bank@2", "cat#v@1"), on arbitrary text and a part of speech for
// the run, with the bundled knowledge base and a few words of its own that
// hold '#' and '@' ("C#", "x@1", "a#b").
//
// Beyond "no crash": a look-up gives senses or a message, never both or
// neither; the senses are entries of the knowledge base, each once; with a
// part of speech for the run and no "#P" typed, every sense has it; the
// same text between spaces, tabs and line ends gives the same answer; and
// each sense found, named as output names it ("word@N"), is found again as
// that one sense, with and without its part of speech for the run.
//
// Input: one byte that picks the run's part of speech, then the typed text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "record_check.h"
#include "tavrin_kb.h"
#include "word_lookup.h"

namespace {

constexpr const char* kRunPos[] = {"", "n", "v", "a", "r", "adj", "N", "zz"};

// Words the sample lacks: '#' and '@' inside words, a part of speech of its
// own, one word in two cases.
constexpr char kOwnWords[] =
    "\nentry \"C#\" n = rain\nentry \"C#\" v = rain\n"
    "entry \"x@1\" n = rain\nentry \"a#b\" n = rain\n"
    "entry Rain adj = rain\nentry odd_one part = rain\n";

bool FoundAsAWord(std::string_view text) {
  const tavrin::kb::WordMatch match = tavrin::kb::LookUpWord(text).match;
  return match == tavrin::kb::WordMatch::kExact ||
         match == tavrin::kb::WordMatch::kCaseFolded ||
         match == tavrin::kb::WordMatch::kSeparators;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::ifstream in(TAVRIN_SAMPLE_KB, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)),
                   std::istreambuf_iterator<char>());
  Require(!text.empty(), "the bundled knowledge base reads");
  Require(tavrin::kb::LoadText(text + kOwnWords, "words.kb").ok,
          "the bundled knowledge base loads with the words of its own");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 1 || size > 512) return 0;
  const std::string_view run_pos =
      kRunPos[data[0] % (sizeof kRunPos / sizeof kRunPos[0])];
  const std::string typed(reinterpret_cast<const char*>(data) + 1, size - 1);

  const tavrin::host::TypedSenses found =
      tavrin::host::FindTypedSenses(typed, run_pos);
  Require(found.senses.empty() != found.error.empty(),
          "senses or a message, never both or neither");
  const TAVRIN_ULONG entries = tavrin::host::EntryCount();
  std::vector<TAVRIN_ULONG> sorted = found.senses;
  std::sort(sorted.begin(), sorted.end());
  Require(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(),
          "each sense once");
  Require(sorted.empty() || sorted.back() < entries, "senses are entries");

  const std::string file_pos = tavrin::host::FilePartOfSpeech(run_pos);
  if (!run_pos.empty() && file_pos.empty()) {
    Require(found.senses.empty(), "an unknown part of speech finds nothing");
  }
  if (!file_pos.empty() && typed.find('#') == std::string::npos) {
    for (TAVRIN_ULONG e : found.senses) {
      Require(tavrin::kb::PosOf(e) == file_pos,
              "a sense of the run's part of speech");
    }
  }

  const tavrin::host::TypedSenses padded =
      tavrin::host::FindTypedSenses(" \t" + typed + "\r\n", run_pos);
  Require(padded.senses == found.senses && padded.error == found.error,
          "surrounding blanks and line ends change nothing");

  for (std::size_t i = 0; i < found.senses.size() && i < 8; ++i) {
    const TAVRIN_ULONG e = found.senses[i];
    const std::string name = tavrin::host::SenseName(e);
    // A name that is itself a word of the file is that word.
    if (FoundAsAWord(name)) continue;
    const std::vector<TAVRIN_ULONG> one{e};
    Require(tavrin::host::FindTypedSenses(name).senses == one,
            "a sense's name finds that sense");
    Require(tavrin::host::FindTypedSenses(name, tavrin::kb::PosOf(e)).senses ==
                one,
            "a sense's name finds it under its part of speech");
  }
  return 0;
}
