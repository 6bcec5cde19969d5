#!/usr/bin/env bash
# Checks the dynamic symbol table of the similarity library: every expected
# member and facade instance is exported with its exact type, and nothing
# else of ours is.
set -euo pipefail
library=$1
expected=$2

defined=$(nm -DC --defined-only "$library" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }' |
  grep -v -E '^(_init|_fini|_edata|_end|__bss_start)$' |
  # Sanitizer builds add their own instrumentation globals.
  grep -v -E '^__(odr_asan|asan|ubsan|sanitizer|tsan)' | sort -u)

status=0
while IFS= read -r symbol; do
  [[ -z $symbol || $symbol == \#* ]] && continue
  if ! grep -qxF -- "$symbol" <<<"$defined"; then
    echo "missing export: $symbol"
    status=1
  fi
done <"$expected"

while IFS= read -r symbol; do
  if ! grep -qxF -- "$symbol" <(grep -v '^#' "$expected"); then
    echo "unexpected export: $symbol"
    status=1
  fi
done <<<"$defined"
exit $status
