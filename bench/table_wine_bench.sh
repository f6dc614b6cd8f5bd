#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kvadrel-tab.exe under Wine: the same 100 x 100 table as table_bench.sh on one thread and on every
# core, and the speed-up between the two, beside a run that computes nothing (Wine's start).
#   table_wine_bench.sh <wine_run.sh> <prefix folder> <kvadrel-tab.exe> [runs]
set -euo pipefail
runner=$1
folder=$2
exe=$3
runs=${4:-5}
cores=$(nproc)
grid=(-a 0:10/100 -b 0:1.5/100)  # 10^4 rows

here=$(cd "$(dirname "$0")" && pwd)
. "$here/median.sh"
. "$here/../tools/wine_env.sh"

bash "$runner" "$folder" --boot
wine_env "$(cd "$folder" && pwd)"
# Debian's wine runs a 64-bit program in a process of wine64's that it does not wait for, whose
# processor time so goes uncounted: such a program (PE machine 0x8664) is started by wine64 itself.
wine=wine
machine=$(od -An -tx1 -j "$(($(od -An -tu4 -j 60 -N 4 "$exe") + 4))" -N 2 "$exe" | tr -d ' ')
if [ "$machine" = 6486 ] && [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64; fi
# Wine's services, started by the first program of a session, keep its output open: a program
# that waits for input starts them, outside the timing, and keeps them up. No other program gets
# its input's other end (3>&-): a service started by one would keep it open, and the end below
# would wait for ever.
exec 3> >("$wine" "$exe" -i - >/dev/null 2>&1)
# At the end the prefix stops too: its session has no display, which the next benchmark needs.
trap 'exec 3>&-; bash "$runner" "$folder" --stop; wait' EXIT
"$wine" "$exe" --version >/dev/null 3>&-

# Median wall time and processor time in seconds of `runs` runs (the program's own processes;
# Wine's server, which is no child, is not counted).
seconds() {
    local times TIMEFORMAT='%3R %3U %3S'  # milliseconds: GNU time's hundredths were a tenth of a -j 15 run
    times=$(for _ in $(seq "$runs"); do
        { time "$wine" "$exe" "$@" >/dev/null 2>&1 3>&-; } 2>&1 | tail -n 1
    done)
    printf '%s %s\n' "$(awk '{ print $1 }' <<<"$times" | median)" "$(awk '{ print $2 + $3 }' <<<"$times" | median)"
}

read -r start start_cpu < <(seconds --version)
read -r one one_cpu < <(seconds "${grid[@]}" -j 1)
read -r all all_cpu < <(seconds "${grid[@]}")
printf '\n%s under Wine, a 100 x 100 table (10^4 rows), median of %d runs, %d cores:\n' "$exe" "$runs" "$cores"
awk -v start="$start" -v one="$one" -v all="$all" -v cores="$cores" -v start_cpu="$start_cpu" \
    -v one_cpu="$one_cpu" -v all_cpu="$all_cpu" 'BEGIN {
    printf "  --version (Wine start)  %6.3f s\n", start
    printf "  -j 1            %7.3f s   %8.0f rows/s\n", one, 10000 / one
    printf "  -j %-3d (default) %6.3f s   %8.0f rows/s\n", cores, all, 10000 / all
    printf "  speed-up        %7.2fx  (%.2fx without Wine'"'"'s start)\n", one / all, (one - start) / (all - start)
    printf "  processor time  %7.2fx  at -j %d against -j 1, Wine'"'"'s start taken off (target: at most 1.05x)\n",
           (all_cpu - start_cpu) / (one_cpu - start_cpu), cores
}'
