#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time from start to a visible window, the processor time spent by then, and peak memory, of kvadrel
# and of a bare Qt window with and without a line of text, in a private X server. Prints medians
# over several starts, and the ratios beside those measured before the pictures of every scale.
#   window_startup.sh <kvadrel> <bare window> <kvadrel_window_description> [starts]
set -euo pipefail
kvadrel=$1
bare=$2
caption=$("$3" | sed -n 's/^caption //p')
starts=${4:-10}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tools/x_session.sh"
. "$here/median.sh"
x_session_start >/dev/null

# The processor time of all the process's threads so far, in ms (0 where the kernel does not
# keep it): on a busy machine the time to a visible window is mostly waiting.
cpu_ms() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.1f\n", s / 1e6 }'
}

start_once() {  # start_once <window name> <program> [arguments]: prints "<ms> <CPU ms> <peak KiB>"
    local name=$1 start end pid cpu
    shift
    start=$(date +%s%N)
    LANG=ru_RU.UTF-8 QT_QPA_PLATFORM=xcb "$@" >/dev/null 2>&1 &
    pid=$!
    wait_for_window "$name" 20 >/dev/null || { echo "no window from $1" >&2; exit 1; }
    end=$(date +%s%N)
    cpu=$(cpu_ms "$pid")
    sleep 0.3  # let the first paint finish before reading the peak
    echo "$(( (end - start) / 1000000 )) $cpu $(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

# In turns, so that a machine busy with something else weighs on all three alike.
runs=$(mktemp)
for _ in $(seq "$starts"); do
    run=$(start_once "$caption" "$kvadrel")
    echo "k $run" >>"$runs"
    run=$(start_once "bare Qt window" "$bare")
    echo "b $run" >>"$runs"
    run=$(start_once "bare Qt window with text" "$bare" text)
    echo "t $run" >>"$runs"
done
medians() {  # medians <k|b|t>: "<median ms> <median CPU ms> <median peak KiB>"
    local column values=()
    for column in 2 3 4; do values+=("$(awk -v w="$1" -v c="$column" '$1 == w { print $c }' "$runs" | median)"); done
    echo "${values[@]}"
}
read -r k_ms k_cpu k_kib < <(medians k)
read -r b_ms b_cpu b_kib < <(medians b)
read -r t_ms t_cpu t_kib < <(medians t)
rm -f "$runs"
printf '\nStart-up to a visible window, median of %d starts, in a private Xvfb with openbox:\n' "$starts"
printf '  %-26s %6s ms   processor %6s ms   peak memory %7s KiB\n' kvadrel "$k_ms" "$k_cpu" "$k_kib" \
    "bare Qt window" "$b_ms" "$b_cpu" "$b_kib" "bare Qt window with text" "$t_ms" "$t_cpu" "$t_kib"
awk -v k="$k_ms" -v b="$b_ms" -v t="$t_ms" -v kc="$k_cpu" -v tc="$t_cpu" -v km="$k_kib" -v bm="$b_kib" -v tm="$t_kib" 'BEGIN {
    printf "  kvadrel against the bare window: %.2fx the time, %.2fx the memory; against the one with text: %.2fx, %.2fx\n",
        k / b, km / bm, k / t, km / tm
    if (tc > 0) printf "  processor time against the one with text: %.2fx\n", kc / tc
    # Measured the same way before the pictures of every scale came in; with them, each decoded at
    # start-up, it was 1.23x to 1.26x and 1.18x.
    print "  before the pictures of every scale, against the one with text: 1.18x the time, 1.14x the memory" }'
