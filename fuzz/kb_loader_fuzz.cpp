// The loader on arbitrary text: it must never crash, and whatever it accepts
// must be served as canonical records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Tavrin_Api.h"
#include "record_check.h"
#include "tavrin_kb.h"

// Refused text ends at the message check, while accepted text is read back through the dictionary
// and taxonomy classes and compared with itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tavrin::kb::Status status = tavrin::kb::LoadText(text, "fuzz.kb");
  if (!status.ok) {
    Require(status.message.rfind("fuzz.kb:", 0) == 0, "message names file");
    return 0;
  }
  CTAVRIN_API_DIC dic;
  CTAVRIN_API_TAX tax;
  CTAVRIN_API_DIS dis;
  const TAVRIN_ULONG entries = dis.GetUnitNum();
  // The cap of 64 bounds the work per input, and a knowledge base without entries skips the loop.
  for (TAVRIN_ULONG e = 0; e < entries && e < 64; ++e) {
    const S_DEF* def = dic.Get_DEF(e);
    RequireCanonical(*def);
    // Def_Sort works in place, so it gets a copy; comparing all bytes also catches changes beyond
    // NodeNum.
    S_DEF copy = *def;
    tax.Def_Sort(&copy);
    Require(std::memcmp(&copy, def, sizeof copy) == 0, "Def_Sort is a no-op");
    Require(tax.Def_Compare(def, def, 0, 0) == 0, "Def_Compare reflexive");
    Require(tax.Def_Match(def, def, 0, 0) >= 0, "Def_Match reflexive");
    const S_DEF* frame = tax.Get_Tax_Fram(def->Node[0].Sememe);
    if (frame != nullptr) RequireCanonical(*frame);
    unsigned short path[HYPERNYM_PATH_MAX];
    tax.Get_HypernymPath(def->Node[0].Sememe, path);
    int length = 0;
    while (length < HYPERNYM_PATH_MAX && path[length] != PATH_END) ++length;
    // A path that fills the array without PATH_END stops the count at HYPERNYM_PATH_MAX and fails
    // here.
    Require(length >= 1 && length < HYPERNYM_PATH_MAX, "path length");
    Require(path[0] == def->Node[0].Sememe, "path starts with the concept");
    (void)tavrin::kb::DefinitionText(e);
  }
  // Every name that has a GBK form is found by it; ASCII names are their own
  // GBK form.
  for (unsigned short code = 0; code < 64; ++code) {
    // The string gives the look-up a writable, NUL-terminated buffer.
    std::string name(tavrin::kb::NameOf(code));
    if (name.empty()) break;
    bool ascii = true;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and pass as
    // ASCII.
    for (char c : name) ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) Require(tax.Get_Sememe_Code(name.data()) == code, "GBK look-up");
  }
  return 0;
}
