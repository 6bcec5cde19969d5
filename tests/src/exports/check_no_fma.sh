#!/usr/bin/env bash
# Fails when the library's machine code holds a fused multiply-add. Scores
# are specified as separately rounded double operations; a contracted
# a * b + c rounds once and changes results in the last bits.
# Usage: check_no_fma.sh LIBRARY
set -euo pipefail
lib=$1
if ! disassembly=$(objdump -d --no-show-raw-insn "$lib" 2>&1); then
  echo "objdump failed on $lib: $disassembly" >&2
  exit 1
fi
instructions=$(grep -c '^ *[0-9a-f]*:' <<<"$disassembly" || true)
if [[ $instructions -eq 0 ]]; then
  echo "no instructions disassembled from $lib" >&2
  exit 1
fi
found=$(grep -Ei '\bv?f(n)?m(add|sub)[0-9]*[ps][sd]\b' <<<"$disassembly" || true)
if [[ -n $found ]]; then
  echo "fused multiply-add instructions in $lib:" >&2
  echo "$found" >&2
  exit 1
fi
echo "no fused multiply-add among $instructions instructions of $lib"
