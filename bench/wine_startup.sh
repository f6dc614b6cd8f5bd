#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time from start to a visible window of kvadrel.exe under Wine, in a private X server, and of a
# window with one button built with the same MinGW-w64, the floor that any Win32 window under
# Wine has. Prints medians over several starts, and their ratio. The prefix is booted, and each
# program started once, before anything is timed: the first program in a new prefix waits for
# Wine's services.
#   wine_startup.sh <wine_run.sh> <prefix folder> <kvadrel.exe> <kvadrel_one_button.exe> <kvadrel_window_description> [starts]
# (the description program of the Linux build: its caption is the same)
set -euo pipefail
wine_run=$1
prefix=$(mkdir -p "$2" && cd "$2" && pwd)
program=$3
one_button=$4
caption=$("$5" | sed -n 's/^caption //p')
starts=${6:-10}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tools/x_session.sh"
. "$here/../tools/wine_env.sh"
. "$here/median.sh"
x_session_start >/dev/null
said=$(mktemp)
trap '"$wine_run" "$prefix" --stop; x_session_stop; rm -f "$said"' EXIT
"$wine_run" "$prefix" --boot
wine_env "$prefix"

start_once() {  # start_once <window name> <LANG> <program>: prints the milliseconds to a visible window
    local name=$1 lang=$2 start end pid attempt
    shift 2
    # A start that Wine did not make at all (wine_run.sh's first rule) is no start of the program's:
    # it is made again, untimed.
    for attempt in 1 2 3; do
        start=$(date +%s%N)
        LANG=$lang wine "$@" >"$said" 2>&1 &
        pid=$!
        wait_for_window "$name" 30 >/dev/null && break
        if [ "$attempt" = 3 ] || ! wine_not_started 1 "$said"; then
            echo "no window from $*:" >&2
            tr -d '\r' <"$said" >&2
            exit 1
        fi
        wait "$pid" 2>/dev/null || true
    done
    end=$(date +%s%N)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo $(((end - start) / 1000000))
}

# Starts taken in turns, so that whatever else the machine does weighs on both alike. The first
# start of each is not timed: it reads the fonts and the registry anew.
start_once "$caption" ru_RU.UTF-8 "$program" >/dev/null
start_once "one button" ru_RU.UTF-8 "$one_button" >/dev/null
k_times=()
b_times=()
for _ in $(seq "$starts"); do
    k_times+=("$(start_once "$caption" ru_RU.UTF-8 "$program")")
    b_times+=("$(start_once "one button" ru_RU.UTF-8 "$one_button")")
done
k_ms=$(printf '%s\n' "${k_times[@]}" | median)
b_ms=$(printf '%s\n' "${b_times[@]}" | median)
printf '\nStart-up under Wine of %s to a visible window, median of %d starts, in a private Xvfb with openbox:\n' \
    "$program" "$starts"
printf '  %-26s %6s ms\n' kvadrel.exe "$k_ms" "a window with one button" "$b_ms"
awk -v k="$k_ms" -v b="$b_ms" 'BEGIN { printf "  kvadrel.exe against the one-button window: %.2fx the time\n", k / b }'
