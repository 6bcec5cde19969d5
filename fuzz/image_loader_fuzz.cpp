// The image loader on damaged images: it must never crash, refuse what it
// cannot use with a message naming the file, and whatever it accepts must be
// safe to ask anything. The checksum would turn away almost every damaged
// image before its tables are read, so the header's size and checksum are
// made to fit the bytes first. An input that is no image is read as
// knowledge-base text (the loader corpus); its image must load back, and is
// then damaged at places and with bytes taken from the input. Images are
// written in the newest format, or for senses in the older ones.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "Tavrin_Api.h"
#include "image.h"
#include "knowledge_base.h"
#include "record_check.h"
#include "tavrin_kb.h"

namespace {

constexpr std::size_t kHeader = 48;

void FitHeader(std::string* image) {
  if (image->size() < kHeader) return;
  const std::uint64_t size = image->size();
  std::memcpy(image->data() + 16, &size, 8);
  const std::uint64_t sum =
      tavrin::kb::ImageChecksum(image->data() + 32, image->size() - 32);
  std::memcpy(image->data() + 24, &sum, 8);
}

void AskEverything() {
  CTAVRIN_API_DIC dic;
  CTAVRIN_API_TAX tax;
  CTAVRIN_API_DIS dis;
  const TAVRIN_ULONG entries = dis.GetUnitNum();
  for (TAVRIN_ULONG e = 0; e < entries && e < 64; ++e) {
    const S_DEF* def = dic.Get_DEF(e);
    Require(def != nullptr, "Get_DEF never null");
    S_DEF copy = *def;
    tax.Def_Sort(&copy);
    (void)tax.Def_Compare(def, &copy, 0, 0);
    (void)tax.Def_Match(def, dic.Get_DEF(0), 0, 0);
    (void)tax.Get_Tax_Fram(def->Node[0].Sememe);
    unsigned short path[HYPERNYM_PATH_MAX];
    tax.Get_HypernymPath(def->Node[0].Sememe, path);
    // A damaged image that fits its checksum may list other entries for a
    // word; they must still be entries.
    const std::string word(tavrin::kb::WordOf(e));
    for (TAVRIN_ULONG s : tavrin::kb::EntriesOf(word)) {
      Require(s < entries, "a word's entries are entries");
    }
    (void)tavrin::kb::PosOf(e);
    (void)tavrin::kb::DefinitionText(e);
  }
  for (unsigned code = 0; code < 64; ++code) {
    std::string name(tavrin::kb::NameOf(static_cast<unsigned short>(code)));
    (void)tax.Get_Sememe_Code(name.data());
  }
  for (const auto& group : tavrin::kb::SynonymGroups()) {
    for (TAVRIN_ULONG e : group) Require(e < entries, "synonym in range");
  }
  (void)tavrin::kb::GetCounts();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size > 1 << 16) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  auto image = std::make_shared<std::string>();
  if (tavrin::kb::LooksLikeImage(std::string_view(bytes, size))) {
    image->assign(bytes, size);
  } else {
    if (!tavrin::kb::LoadText(std::string_view(bytes, size), "fuzz.kb").ok) {
      return 0;
    }
    // The newest format, or, on every other input, an older one that holds
    // the knowledge base (format 2 or 3 for senses, format 4 or 5), which
    // loaders still read.
    const tavrin::kb::KnowledgeBase& loaded = *tavrin::kb::Current();
    *image = tavrin::kb::ImageOf(loaded);
    if (size > 0 && (data[0] & 1) != 0 && !loaded.senses.empty()) {
      *image = tavrin::kb::ImageInFormat(
          loaded, (data[0] & 6) == 2 ? tavrin::kb::kImageVersionWithSenseOrder
                  : (data[0] & 6) == 4
                      ? tavrin::kb::kImageVersionWithFormTables
                  : loaded.has_uses ? tavrin::kb::kImageVersionWithUses
                                    : tavrin::kb::kImageVersion);
    }
    std::string error;
    Require(tavrin::kb::ReadImage(image->data(), image->size(), image,
                                  "fuzz.tkb", &error) != nullptr,
            "a written image loads");
    for (std::size_t k = 0; k < size && k < 4; ++k) {
      const std::size_t at =
          kHeader + (data[k] * 7919u + k * 104729u) % (image->size() - kHeader);
      (*image)[at] = static_cast<char>((*image)[at] ^ (data[size - 1 - k] | 1));
    }
  }
  FitHeader(image.get());
  std::string error;
  std::unique_ptr<tavrin::kb::KnowledgeBase> kb = tavrin::kb::ReadImage(
      image->data(), image->size(), image, "fuzz.tkb", &error);
  if (kb == nullptr) {
    Require(error.rfind("fuzz.tkb: ", 0) == 0, "message names the file");
    return 0;
  }
  tavrin::kb::Install(std::move(kb));
  AskEverything();
  tavrin::kb::Unload();
  return 0;
}
