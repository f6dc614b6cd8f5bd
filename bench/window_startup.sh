#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time from start to a visible window, and peak memory, of kvadrel and of a bare Qt window with and
# without a line of text, in a private X server. Prints medians over several starts.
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

measure() {  # measure <window name> <program> [arguments]: prints "<median ms> <median peak KiB>"
    local name=$1 times=() peaks=() start end pid
    shift
    for _ in $(seq "$starts"); do
        start=$(date +%s%N)
        LANG=ru_RU.UTF-8 QT_QPA_PLATFORM=xcb "$@" >/dev/null 2>&1 &
        pid=$!
        wait_for_window "$name" 20 >/dev/null || { echo "no window from $1" >&2; exit 1; }
        end=$(date +%s%N)
        sleep 0.3  # let the first paint finish before reading the peak
        times+=($(( (end - start) / 1000000 )))
        peaks+=($(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"))
        kill "$pid"
        wait "$pid" 2>/dev/null || true
    done
    echo "$(printf '%s\n' "${times[@]}" | median) $(printf '%s\n' "${peaks[@]}" | median)"
}

read -r k_ms k_kib < <(measure "$caption" "$kvadrel")
read -r b_ms b_kib < <(measure "bare Qt window" "$bare")
read -r t_ms t_kib < <(measure "bare Qt window with text" "$bare" text)
printf '\nStart-up to a visible window, median of %d starts, in a private Xvfb with openbox:\n' "$starts"
printf '  %-26s %6s ms   peak memory %7s KiB\n' kvadrel "$k_ms" "$k_kib" "bare Qt window" "$b_ms" "$b_kib" \
    "bare Qt window with text" "$t_ms" "$t_kib"
awk -v k="$k_ms" -v b="$b_ms" -v t="$t_ms" -v km="$k_kib" -v bm="$b_kib" -v tm="$t_kib" 'BEGIN {
    printf "  kvadrel against the bare window: %.2fx the time, %.2fx the memory; against the one with text: %.2fx, %.2fx\n",
        k / b, km / bm, k / t, km / tm }'
