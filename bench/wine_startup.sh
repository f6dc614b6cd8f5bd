#!/usr/bin/env bash
# Time from start to a visible window of kvadrel.exe under Wine, in a private X server, and of
# Wine's own Notepad as the floor that any window under Wine has. Prints medians over several
# starts. The prefix is booted, and each program started once, before anything is timed: the
# first program in a new prefix waits for Wine's services.
#   wine_startup.sh <wine_run.sh> <prefix folder> <kvadrel.exe> <kvadrel_window_description> [starts]
# (the description program of the Linux build: its caption is the same)
set -euo pipefail
wine_run=$1
prefix=$(mkdir -p "$2" && cd "$2" && pwd)
program=$3
caption=$("$4" | sed -n 's/^caption //p')
starts=${5:-10}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tools/x_session.sh"
x_session_start >/dev/null
trap '"$wine_run" "$prefix" --stop; x_session_stop' EXIT
"$wine_run" "$prefix" --boot
export WINEPREFIX=$prefix/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

start_once() {  # start_once <window name> <LANG> <program>: prints the milliseconds to a visible window
    local name=$1 lang=$2 start end pid
    shift 2
    start=$(date +%s%N)
    LANG=$lang wine "$@" >/dev/null 2>&1 &
    pid=$!
    wait_for_window "$name" 30 >/dev/null || { echo "no window from $*" >&2; exit 1; }
    end=$(date +%s%N)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo $(((end - start) / 1000000))
}

measure() {  # measure <window name> <LANG> <program>: prints the median milliseconds
    local times=()
    start_once "$@" >/dev/null  # not timed: the first start reads the fonts and the registry anew
    for _ in $(seq "$starts"); do times+=("$(start_once "$@")"); done
    printf '%s\n' "${times[@]}" | median
}

k_ms=$(measure "$caption" ru_RU.UTF-8 "$program")
n_ms=$(measure "Untitled - Notepad" en_US.UTF-8 notepad)
printf '\nStart-up under Wine to a visible window, median of %d starts, in a private Xvfb with openbox:\n' "$starts"
printf '  %-26s %6s ms\n' kvadrel.exe "$k_ms" "Wine's Notepad" "$n_ms"
awk -v k="$k_ms" -v n="$n_ms" 'BEGIN { printf "  kvadrel.exe against Notepad: %.2fx the time\n", k / n }'
