#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two programs must write the same bytes: compare_output.sh <program> <other program>
set -euo pipefail
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$1" >"$folder/one"
"$2" >"$folder/other"
if cmp -s "$folder/one" "$folder/other"; then
    echo "the same $(wc -c <"$folder/one") bytes"
    exit 0
fi
echo "FAILED: $(basename "$1") and $(basename "$2") differ:"
diff <(tr '<' '\n' <"$folder/one") <(tr '<' '\n' <"$folder/other") | head -n 40
exit 1
