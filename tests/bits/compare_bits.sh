#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The cross-built core must print what the native one prints, byte for byte.
#   compare_bits.sh <native kvadrel_bits> <emulator and its arguments...> <cross-built kvadrel_bits>
set -euo pipefail
native=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$native" >"$work/native.txt"
"$@" >"$work/cross.txt"
lines=$(wc -l <"$work/native.txt")
if cmp -s "$work/native.txt" "$work/cross.txt"; then
    echo "ok: the same $lines lines, byte for byte"
    exit 0
fi
echo "FAILED: the outputs differ (native first):"
diff "$work/native.txt" "$work/cross.txt" | head -n 40
exit 1
