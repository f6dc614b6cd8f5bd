#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program in a real X server: the window opens with its caption and size, Enter computes,
# a bad number brings the error box over the window, Escape does nothing, and both ways of closing
# exit with 0.
# Then on a screen smaller than the window: its title bar and a long error box stay on the screen.
#   window_e2e_test.sh <path to kvadrel> <path to kvadrel_window_description>
set -euo pipefail
program=$1
description=$("$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/x_session.sh"

caption=$(sed -n 's/^caption //p' <<<"$description")
error_caption="Вычисление среднеквадратичных значений подинтегральных функций"
locale -a | grep -qiE '^ru_RU\.utf-?8$' || { echo "FAILED: no ru_RU.UTF-8 locale (tools/setup.sh makes it)"; exit 1; }

. "$here/../support/checks.sh"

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

wait_error_box_closed() {
    for _ in $(seq 50); do
        [ -z "$(xdotool search --onlyvisible --name "^$error_caption\$" 2>/dev/null || true)" ] && return 0
        sleep 0.1
    done
    return 1
}

# Absolute geometry of a window with its frame: "x y width height".
frame_geometry() {
    local info extents left right top bottom x y w h
    info=$(xwininfo -id "$1")
    x=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
    w=$(awk '/Width:/ { print $2 }' <<<"$info")
    h=$(awk '/Height:/ { print $2 }' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

inside_screen() {  # inside_screen <x> <y> <w> <h> <screen width> <screen height>
    [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le "$5" ] && [ $(($2 + $4)) -le "$6" ]
}

centred_over() {  # centred_over <box x y w h> <window x y w h>
    local dx=$((2 * $1 + $3 - 2 * $5 - $7)) dy=$((2 * $2 + $4 - 2 * $6 - $8))
    [ "${dx#-}" -le 20 ] && [ "${dy#-}" -le 80 ]
}

log=$(mktemp)
x_session_start 1024x768

# --- first run: caption, size, Enter, an error, Escape, Alt+F4
start_program
check "caption is exactly '$caption'" test "$(xdotool getwindowname "$window")" = "$caption"
geometry=$(xwininfo -id "$window")
check "client area is 342 wide" grep -q "Width: 342" <<<"$geometry"
check "client area is 248 high" grep -q "Height: 248" <<<"$geometry"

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
    # Centred over the window, as Qt centres a box over its owner: up to 10 pixels aside and 40
    # above for the frame it cannot see yet. The window manager may still move it just after.
    read -r wx wy ww wh < <(frame_geometry "$window")
    for _ in $(seq 20); do
        read -r bx by bw bh < <(frame_geometry "$box")
        centred_over "$bx" "$by" "$bw" "$bh" "$wx" "$wy" "$ww" "$wh" && break
        sleep 0.1
    done
    check "the error box ($bw x $bh at $bx, $by) opens centred over the window ($ww x $wh at $wx, $wy)" \
        centred_over "$bx" "$by" "$bw" "$bh" "$wx" "$wy" "$ww" "$wh"
    xdotool key Return  # OK
    check "OK closes the error box" wait_error_box_closed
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

# --- what a screen reader reads, over AT-SPI in a D-Bus session of its own
check "a screen reader hears the results and sees the error box disable the window" \
    dbus-run-session -- /usr/bin/python3 "$here/atspi_check.py" "$program"
x_session_stop

# --- a screen smaller than the window and its frame
x_session_start 320x200
start_program
read -r fx fy fw fh < <(frame_geometry "$window")
check "on a 320 x 200 screen the frame's top-left corner is on it (at $fx, $fy)" test "$fx" -ge 0 -a "$fy" -ge 0
# A pasted text far wider than the screen, then Enter: the box quotes it shortened and fits.
xdotool mousemove --window "$window" 40 34 click 1
xdotool key ctrl+a
xdotool type "12$(printf '7%.0s' $(seq 300))x"
xdotool key Return
box=$(wait_for_window "$error_caption" 10 || true)
check "the error box opens on the small screen" test -n "$box"
if [ -n "$box" ]; then
    # Mapped first where the window manager puts it, the box then moves itself onto the screen:
    # on a busy machine the move can come a little later.
    for _ in $(seq 50); do
        read -r bx by bw bh < <(frame_geometry "$box")
        inside_screen "$bx" "$by" "$bw" "$bh" 320 200 && break
        sleep 0.1
    done
    check "the error box ($bw x $bh at $bx, $by) is within the screen" inside_screen "$bx" "$by" "$bw" "$bh" 320 200
    focus_window "$box" || true
    xdotool key Return
    check "OK closes it" wait_error_box_closed
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

check_summary
