#!/usr/bin/env bash
# Checks the export table of the similarity library's Windows DLL: every
# expected member and facade instance is exported, and nothing else is. The
# expected list is the one of the ELF check with entry numbers spelled
# `unsigned long`, which is 32 bits on Windows and what the names of hosts'
# imports hold.
#   check_dll_exports.sh OBJDUMP CXXFILT DLL EXPECTED
set -euo pipefail
objdump=$1
cxxfilt=$2
dll=$3
expected=$4

if ! headers=$("$objdump" -p "$dll" 2>&1); then
  echo "$objdump failed on $dll: $headers"
  exit 1
fi
# The names between "[Ordinal/Name Pointer] Table" and the next blank line.
# The dump is read from a variable, not a pipe: awk stops early, which would
# kill a still-writing objdump with SIGPIPE and fail this script silently.
exported=$(awk '/\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
                on && NF == 0 { exit }
                on { print $NF }' <<<"$headers" | "$cxxfilt" | sort -u)
wanted=$(grep -v -e '^#' -e '^$' "$expected" |
  sed 's/unsigned int/unsigned long/g' | sort -u)

if [[ -z $exported ]]; then
  echo "no export table in $dll"
  exit 1
fi
status=0
while IFS= read -r symbol; do
  grep -qxF -- "$symbol" <<<"$exported" || { echo "missing export: $symbol"; status=1; }
done <<<"$wanted"
while IFS= read -r symbol; do
  grep -qxF -- "$symbol" <<<"$wanted" || { echo "unexpected export: $symbol"; status=1; }
done <<<"$exported"
[[ $status -eq 0 ]] && echo "$(wc -l <<<"$exported") exports as expected"
exit $status
