#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kvadrel-tab on big tables: rows per second for a 100 x 100 table on one thread and on every
# core, the speed-up between the two, and the peak memory of a 10^6-row table against a
# 10^3-row one, in text and in npy. Every row is an ordinary pair (alpha up to 10, beta up to
# 1.5), computed in full.
#   table_bench.sh <kvadrel-tab> [runs]
set -euo pipefail
tool=$1
runs=${2:-3}
cores=$(nproc)
grid=(-a 0:10/100 -b 0:1.5/100)  # 10^4 rows
. "$(dirname "$0")/median.sh"

# Median wall time and processor time (user and system) in seconds of `runs` runs, the table
# written to /dev/null.
seconds() {
    local times
    times=$(for _ in $(seq "$runs"); do
        /usr/bin/time -f '%e %U %S' "$tool" "$@" 2>&1 >/dev/null | tail -n 1
    done)
    printf '%s %s\n' "$(awk '{ print $1 }' <<<"$times" | median)" "$(awk '{ print $2 + $3 }' <<<"$times" | median)"
}

# Peak resident memory in KiB and the wall time in seconds of one run.
peak() {
    /usr/bin/time -f '%M %e' "$tool" "$@" 2>&1 >/dev/null | tail -n 1
}

read -r one one_cpu < <(seconds "${grid[@]}" -j 1)
read -r all all_cpu < <(seconds "${grid[@]}")
printf '\n%s, a 100 x 100 table (10^4 rows), median of %d runs, %d cores:\n' "$tool" "$runs" "$cores"
awk -v one="$one" -v all="$all" -v cores="$cores" -v one_cpu="$one_cpu" -v all_cpu="$all_cpu" 'BEGIN {
    printf "  -j 1            %7.3f s   %8.0f rows/s\n", one, 10000 / one
    printf "  -j %-3d (default) %6.3f s   %8.0f rows/s\n", cores, all, 10000 / all
    printf "  speed-up        %7.2fx  (target: at least 0.8 x %d cores = %.1fx)\n", one / all, cores, 0.8 * cores
    printf "  processor time  %7.2fx  at -j %d against -j 1 (target: at most 1.05x)\n", all_cpu / one_cpu, cores
}'

# A format of text on standard output, and npy, whose header is written last, into a file.
npy=$(mktemp -d)
trap 'rm -rf "$npy"' EXIT
for format in tsv npy; do
    options=()
    [ "$format" = npy ] && options=(-f npy -o "$npy/t.npy")
    read -r small_kib small_s < <(peak -a 0:10/1000 "${options[@]}")
    read -r big_kib big_s < <(peak -a 0:10/1000 -b 0:1.5/1000 "${options[@]}")
    printf '\nPeak memory (maximum resident set), default -j, -f %s:\n' "$format"
    awk -v sk="$small_kib" -v ss="$small_s" -v bk="$big_kib" -v bs="$big_s" 'BEGIN {
        printf "  10^3 rows  %8d KiB  (%.2f s)\n", sk, ss
        printf "  10^6 rows  %8d KiB  (%.2f s)\n", bk, bs
        printf "  ratio      %8.2fx     (target: at most 1.2x)\n", bk / sk
    }'
done
