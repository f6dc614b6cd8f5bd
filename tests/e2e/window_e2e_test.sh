#!/usr/bin/env bash
# The real program in a real X server: the window opens with its caption and size, Enter computes,
# a bad number brings the error box, Escape does nothing, and both ways of closing exit with 0.
#   window_e2e_test.sh <path to kvadrel>
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/x_session.sh"

caption="Вычисление RMS (kvadrel.example)"
error_caption="Вычисление среднеквадратичных значений подинтегральных функций"
failures=0
check() {  # check <description> <command...>
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

# Mean brightness of a rectangle of the window: tells an empty box from one with text in it.
brightness() {  # brightness <window> <x> <y> <w> <h>
    import -window "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -format '%[fx:mean]' info:
}

start_program() {
    LANG=ru_RU.UTF-8 LC_ALL= QT_QPA_PLATFORM=xcb "$program" >"$log" 2>&1 &
    pid=$!
    window=$(wait_for_window "$caption" 20) || {
        echo "FAILED: no window named '$caption' on $DISPLAY"
        cat "$log"
        xwininfo -root -tree | head -30
        exit 1
    }
    focus_window "$window" || echo "warning: the window did not get the focus"
}

wait_exit() {  # sets exit_code to the program's exit code, or "running" after 10 s
    exit_code=running
    for _ in $(seq 200); do
        if ! kill -0 "$pid" 2>/dev/null; then
            exit_code=0
            wait "$pid" || exit_code=$?
            return
        fi
        sleep 0.05
    done
}

x_session_start
log=$(mktemp)

# --- first run: caption, size, Enter, an error, Escape, Alt+F4
start_program
check "caption is exactly '$caption'" test "$(xdotool getwindowname "$window")" = "$caption"
geometry=$(xwininfo -id "$window")
check "client area is 342 x 248" grep -q "Width: 342" <<<"$geometry"
check "client area height" grep -q "Height: 248" <<<"$geometry"

# eRMS1 sits at (8, 16) in gbCalc, which sits at (8, 88).
empty=$(brightness "$window" 18 107 60 14)
xdotool key Return
for _ in $(seq 50); do
    filled=$(brightness "$window" 18 107 60 14)
    awk -v a="$empty" -v b="$filled" 'BEGIN { exit !(b < a - 0.02) }' && break
    sleep 0.1
done
check "Enter on Calculate fills the result box ($empty -> $filled)" awk -v a="$empty" -v b="$filled" 'BEGIN { exit !(b < a - 0.02) }'

# Into eAlfa (gbData at 8, 8; the box at 8, 16 in it), replace the text by abc, Enter.
xdotool mousemove --window "$window" 40 34 click 1
xdotool key ctrl+a
xdotool type abc
xdotool key Return
box=$(wait_for_window "$error_caption" 10 || true)
check "a bad number brings a box captioned with the application title" test -n "$box"
if [ -n "$box" ]; then
    xdotool key Return  # OK
    for _ in $(seq 50); do
        [ -z "$(xdotool search --onlyvisible --name "^$error_caption\$" 2>/dev/null || true)" ] && break
        sleep 0.1
    done
    check "OK closes the error box" test -z "$(xdotool search --onlyvisible --name "^$error_caption\$" 2>/dev/null || true)"
fi
check "the program goes on after the error" kill -0 "$pid"

xdotool key Escape
sleep 0.3
check "Escape does not close the window" kill -0 "$pid"

focus_window "$window" || true
xdotool key alt+F4
wait_exit
check "Alt+F4 ends the program with exit code 0 (got $exit_code)" test "$exit_code" = 0

# --- second run: Tab to the Exit button, Enter
start_program
xdotool key Tab Return
wait_exit
check "Enter on Exit ends the program with exit code 0 (got $exit_code)" test "$exit_code" = 0

kill "$pid" 2>/dev/null || true
echo "$(( 10 - failures )) passed, $failures failed"
[ "$failures" -eq 0 ]
