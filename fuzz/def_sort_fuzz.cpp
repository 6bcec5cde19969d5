// Def_Sort, Def_Compare and Def_Match on arbitrary record bytes: no
// out-of-bounds access, no runaway recursion, and Def_Sort's output is
// canonical and a fixed point.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Tavrin_Api.h"
#include "record_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // Two records and two start nodes.
  S_DEF a{}, b{};
  std::size_t offset = 0;
  // Copies no more than the input has left; past its end the target keeps its zeros, so short
  // inputs still make whole records.
  const auto take = [&](void* out, std::size_t n) {
    const std::size_t k = size - offset < n ? size - offset : n;
    std::memcpy(out, data + offset, k);
    offset += k;
  };
  take(&a, sizeof a);
  take(&b, sizeof b);
  std::uint8_t starts[2] = {0, 0};
  take(starts, 2);

  CTAVRIN_API_TAX tax;
  // Start nodes run from -8 to 71, so negative ones are tried too: byte 0 gives -8, byte 255 gives
  // 15 - 8 = 7. The records are still unsorted here.
  tax.Def_Compare(&a, &b, starts[0] % 80 - 8, starts[1] % 80 - 8);
  tax.Def_Match(&a, &b, starts[0] % 80 - 8, starts[1] % 80 - 8);

  // Saved first because Def_Sort works in place.
  const std::uint8_t reserved[2] = {a.Reserved[0], a.Reserved[1]};
  tax.Def_Sort(&a);
  RequireCanonical(a);
  Require(std::memcmp(reserved, a.Reserved, 2) == 0, "Reserved untouched");
  S_DEF again = a;
  tax.Def_Sort(&again);
  Require(std::memcmp(&again, &a, sizeof a) == 0, "Def_Sort is idempotent");
  bool unknown = false;
  // A sorted record with this code in any node skips the two self-comparison checks.
  for (int i = 0; i < a.NodeNum; ++i) unknown |= a.Node[i].Sememe == 0xFFFE;
  if (!unknown) {
    Require(tax.Def_Compare(&a, &again, 0, 0) == 0, "Def_Compare reflexive");
    Require(tax.Def_Match(&a, &again, 0, 0) >= 0, "Def_Match reflexive");
  }
  tax.Def_Sort(&b);
  RequireCanonical(b);
  // With both records sorted, starts stay within 0 to 63: byte 200 gives 8.
  tax.Def_Compare(&a, &b, starts[0] % 64, starts[1] % 64);
  tax.Def_Match(&a, &b, starts[0] % 64, starts[1] % 64);
  return 0;
}
