#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The exact values' pairs per second, today's beside the core's as it was before their fast
# evaluation: both programs in turns on one processor, three runs each, the median of each figure.
#   exact_compare.sh <kvadrel_exact_pairs> [<the earlier build's kvadrel_exact_pairs>]
set -euo pipefail
now=$1
before=${2:-}
. "$(dirname "$0")/median.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The last processor this shell may run on, for both: the same core for every figure.
cpu=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' | tail -n 1 | sed 's/.*-//')
for run in 1 2 3; do
    taskset -c "$cpu" "$now" >"$work/now.$run"
    [ -z "$before" ] || taskset -c "$cpu" "$before" >"$work/before.$run"
done
figure() {  # figure <now|before> <what>: its median over the runs
    for run in 1 2 3; do awk -F'\t' -v what="$2" '$1 == what { print $2 }' "$work/$1.$run"; done | median
}
echo "Exact pairs per second on processor $cpu, median of 3 runs (beta up to 1.5 unless named):"
if [ -z "$before" ]; then
    cut -f1 "$work/now.1" | while IFS= read -r what; do printf '  %-26s %12.0f\n' "$what" "$(figure now "$what")"; done
    exit 0
fi
printf '  %-26s %12s %12s %8s\n' "alpha" "before" "now" "ratio"
cut -f1 "$work/now.1" | while IFS= read -r what; do
    old=$(figure before "$what")
    new=$(figure now "$what")
    printf '  %-26s %12.0f %12.0f %7.1fx\n' "$what" "$old" "$new" "$(awk -v a="$new" -v b="$old" 'BEGIN { print a / b }')"
done
