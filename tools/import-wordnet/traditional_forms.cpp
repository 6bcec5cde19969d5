#include "traditional_forms.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <iterator>
#include <thread>
#include <utility>

#include "text_file.h"

#if defined(TAVRIN_HAVE_OPENCC)
#include <opencc/opencc.h>
#endif

namespace tavrin::tools::wordnet {

#if defined(TAVRIN_HAVE_OPENCC)
namespace {

constexpr const char* kConversions[] = {"s2t.json", "s2tw.json", "s2hk.json"};

struct Converter {
  opencc_t handle = reinterpret_cast<opencc_t>(-1);
  ~Converter() {
    if (handle != reinterpret_cast<opencc_t>(-1)) opencc_close(handle);
  }
};

Status OpenConverter(const char* config, Converter* converter) {
  converter->handle = opencc_open(config);
  if (converter->handle == reinterpret_cast<opencc_t>(-1)) {
    const char* why = opencc_error();
    return Status::Error(std::string("cannot open the OpenCC conversion ") +
                         config + ": " + (why ? why : "unknown error") +
                         ", expected Debian's libopencc-data");
  }
  return Status::Ok();
}

// The words joined by line breaks convert in one call (the tables hold no
// line break, so no phrase spans two words); the lines come back one for
// one.
Status ConvertAll(const char* config, const Converter& converter,
                  const std::vector<std::string>& words,
                  std::vector<std::string>* converted) {
  std::string joined;
  for (const std::string& word : words) {
    joined += word;
    joined += '\n';
  }
  char* out = opencc_convert_utf8(converter.handle, joined.data(),
                                  joined.size());
  if (out == nullptr) {
    const char* why = opencc_error();
    return Status::Error(std::string("OpenCC conversion ") + config +
                         " failed: " + (why ? why : "unknown error"));
  }
  const std::unique_ptr<char, void (*)(char*)> owned(out,
                                                     opencc_convert_utf8_free);
  std::string_view text(out);
  converted->clear();
  converted->reserve(words.size());
  LineIterator lines(text);
  TextLine line;
  while (lines.Next(&line)) converted->emplace_back(line.text);
  if (converted->size() != words.size()) {
    return Status::Error(std::string("OpenCC conversion ") + config +
                         " gave " + std::to_string(converted->size()) +
                         " lines for " + std::to_string(words.size()) +
                         " words, expected one for each");
  }
  return Status::Ok();
}

}  // namespace

std::string TraditionalFormsSource() {
  return std::string("OpenCC ") + TAVRIN_OPENCC_VERSION + " (s2t, s2tw, s2hk)";
}

Status TraditionalSpellings(const std::vector<std::string>& words,
                            std::vector<std::vector<std::string>>* spellings) {
  // The conversions are independent (a handle each), so they run at once;
  // their results are merged in the fixed order above.
  constexpr std::size_t kCount = std::size(kConversions);
  std::vector<std::string> converted[kCount];
  Status statuses[kCount];
  // Running out of memory goes to the caller as it would without threads;
  // OpenCC's own exceptions (its dictionary reader's, when memory runs
  // short while it loads) become the conversion's error.
  std::exception_ptr out_of_memory[kCount];
  const auto guarded = [&](std::size_t c, const auto& step) {
    try {
      statuses[c] = step();
    } catch (const std::bad_alloc&) {
      out_of_memory[c] = std::current_exception();
    } catch (const std::exception& e) {
      statuses[c] = Status::Error(std::string("OpenCC conversion ") +
                                  kConversions[c] + " failed: " + e.what());
    }
  };
  // The converters are opened here, one after another: OpenCC's reader of
  // its configuration does not check its allocations, and on a thread of
  // its own, whose first allocations need a new arena of the allocator,
  // memory running short there ended in a crash instead of an error.
  Converter converters[kCount];
  for (std::size_t c = 0; c < kCount; ++c) {
    guarded(c, [&] { return OpenConverter(kConversions[c], &converters[c]); });
    if (out_of_memory[c]) std::rethrow_exception(out_of_memory[c]);
    if (!statuses[c].ok) return statuses[c];
  }
  const auto convert = [&](std::size_t c) {
    guarded(c, [&] {
      return ConvertAll(kConversions[c], converters[c], words, &converted[c]);
    });
  };
  {
    std::vector<std::thread> threads;
    threads.reserve(kCount);
    std::size_t started = 0;
    try {
      for (; started < kCount; ++started) threads.emplace_back(convert, started);
    } catch (const std::system_error&) {
      // No more threads to be had: this one converts the rest.
    }
    for (std::size_t c = started; c < kCount; ++c) convert(c);
    for (std::thread& t : threads) t.join();
  }
  for (const std::exception_ptr& failure : out_of_memory) {
    if (failure) std::rethrow_exception(failure);
  }
  for (const Status& status : statuses) {
    if (!status.ok) return status;
  }
  std::vector<std::vector<std::string>> found(words.size());
  for (std::size_t c = 0; c < kCount; ++c) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      auto& forms = found[i];
      if (converted[c][i] != words[i] &&
          std::find(forms.begin(), forms.end(), converted[c][i]) ==
              forms.end()) {
        forms.push_back(std::move(converted[c][i]));
      }
    }
  }
  *spellings = std::move(found);
  return Status::Ok();
}

#else

std::string TraditionalFormsSource() { return {}; }

Status TraditionalSpellings(const std::vector<std::string>& words,
                            std::vector<std::vector<std::string>>* spellings) {
  spellings->assign(words.size(), {});
  return Status::Ok();
}

#endif

}  // namespace tavrin::tools::wordnet
