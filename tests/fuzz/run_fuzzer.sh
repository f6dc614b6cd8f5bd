#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one fuzz target for a while: first over the committed corpus (every regression case in it
# must pass), then on new inputs.
#   run_fuzzer.sh <fuzzer> <seconds> <committed corpus> <work folder>
# KVADREL_FUZZ_SECONDS in the environment stands in for <seconds> (make fuzz).
set -euo pipefail
fuzzer=$1
seconds=${KVADREL_FUZZ_SECONDS:-$2}
corpus=$3
work=$4
name=$(basename "$fuzzer")
mkdir -p "$work/corpus" "$work/artifacts"
if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$corpus" 2>"$work/log"; then
    tail -n 60 "$work/log"
    echo "$name found a failing input in $work/artifacts/."
    echo "Fix the fault, then keep the input as a regression case: copy it to $corpus/regression-<what it pins>."
    exit 1
fi
grep -E '^stat::number_of_executed_units|^Done' "$work/log" || true
echo "$name: nothing found in $seconds s"
