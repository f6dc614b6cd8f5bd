#!/usr/bin/env bash
# Time from start to a visible window, and peak memory, of kvadrel and of a bare Qt window, in a
# private X server. Prints medians over several starts.
#   window_startup.sh <kvadrel> <bare window> [starts]
set -euo pipefail
kvadrel=$1
bare=$2
starts=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tools/x_session.sh"
x_session_start >/dev/null

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {  # measure <program> <window name>: prints "<median ms> <median peak KiB>"
    local program=$1 name=$2 times=() peaks=() start end pid
    for _ in $(seq "$starts"); do
        start=$(date +%s%N)
        LANG=ru_RU.UTF-8 QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
        pid=$!
        wait_for_window "$name" 20 >/dev/null || { echo "no window from $program" >&2; exit 1; }
        end=$(date +%s%N)
        sleep 0.3  # let the first paint finish before reading the peak
        times+=($(( (end - start) / 1000000 )))
        peaks+=($(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"))
        kill "$pid"
        wait "$pid" 2>/dev/null || true
    done
    echo "$(printf '%s\n' "${times[@]}" | median) $(printf '%s\n' "${peaks[@]}" | median)"
}

read -r k_ms k_kib < <(measure "$kvadrel" "Вычисление RMS (kvadrel.example)")
read -r b_ms b_kib < <(measure "$bare" "bare Qt window")
printf '\nStart-up to a visible window, median of %d starts, in a private Xvfb with openbox:\n' "$starts"
printf '  %-16s %6s ms   peak memory %7s KiB\n' kvadrel "$k_ms" "$k_kib" "bare Qt window" "$b_ms" "$b_kib"
