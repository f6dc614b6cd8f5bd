#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kvadrel.exe under Wine in a private X server with a window manager: the window opens with its
# caption, size and layout, centred, the focus on Calculate; Enter computes under a comma and a
# full-stop locale; Tab runs eCalc -> bbClose -> eAlfa -> eBeta; a bad number brings the error
# box, which gives the focus back; Escape does nothing; the default frame follows the focus; a
# megabyte pasted is answered at once, kept up to the limit, and told; the error box names a
# right-to-left override; a new decimal symbol applies at once; Enter and Space on Exit, and
# Alt+F4, end the program with exit code 0. Then the window without Windows Imaging Component, the
# layout, the pictures and the icons at 144 and 192 dpi, and a screen smaller than the window, at
# 96 and at 144 dpi. What the window should show comes from the window's description.
#   window_e2e_test.sh <wine_run.sh> <prefix folder> <kvadrel.exe> <window_probe.exe> <window_description.exe>
set -eEuo pipefail
# A command that fails outside a check ends the test: say where.
trap 'echo "FAILED: the test stopped at line $LINENO: $BASH_COMMAND"' ERR
wine_run=$1
prefix=$2
program=$3
probe_program=$4
description_program=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/x_session.sh"

error_caption="Вычисление среднеквадратичных значений подинтегральных функций"
for name in ru_RU en_US; do
    locale -a | grep -qiE "^$name\.utf-?8\$" || { echo "FAILED: no $name.UTF-8 locale (tools/setup.sh makes it)"; exit 1; }
done

. "$here/../support/checks.sh"

# A start that Wine failed, under load, wine_run.sh makes again; nothing here retries.
probe() { "$wine_run" "$prefix" "$probe_program" "$@" 2>/dev/null; }
focus_is() { [ "$(probe focus)" = "$1" ]; }
text_is() { [ "$(probe text "$1")" = "$2" ]; }
text_is_not() { [ "$(probe text "$1")" != "$2" ]; }
until_true() {  # until_true <seconds> <command...>: polls until the command succeeds
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
within() {  # within <seconds> <command...>: polls until the command succeeds, for that long at most
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

log=$(mktemp)
start_program() {  # start_program <LANG>
    LANG=$1 LC_ALL= "$wine_run" "$prefix" "$program" >"$log" 2>&1 &
    pid=$!
    if ! window=$(wait_for_window "$caption" 30); then
        wait "$pid" 2>/dev/null || true  # wine_run.sh writes the program's output as it ends
        echo "FAILED: no window named '$caption' on $DISPLAY"
        cat "$log"
        exit 1
    fi
    focus_window "$window" || echo "warning: the window did not get the focus"
    until_true 5 focus_is eCalc || true
}

# The share of clearly red pixels in the box's icon: the stop icon is a red disc; the warning,
# information and question icons have next to none.
icon_redness() {  # icon_redness <box window> <probe errorbox output>
    local x y w h
    read -r x y w h < <(sed -n 's/^icon //p' <<<"$2")
    [ -n "${h:-}" ] || { echo 0; return; }
    import -window "$1" png:- | convert - -crop "${w}x${h}+${x}+${y}" +repage \
        -fx '(r > 0.6 && g < 0.35 && b < 0.35) ? 1 : 0' -format '%[fx:mean]' info:
}

# Where the window manager's frame of a window begins: "x y".
frame_origin() {
    local info extents left top
    info=$(xwininfo -id "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    IFS=, read -r left _ top _ <<<"${extents:-0,0,0,0}"
    awk -v l="$left" -v t="$top" '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        END { print x - l, y - t }' <<<"$info"
}

# An icon of a window as the window manager has it (the first, or the n-th), and a picture: one
# RRGGBB per line.
wm_icon_pixels() {  # wm_icon_pixels <window> [n]
    xprop -id "$1" -notype 32x _NET_WM_ICON | tr -d ',' | awk -v n="${2:-1}" '{
        i = 3
        for (k = 1; k < n && i <= NF; ++k) i += 2 + $i * $(i + 1)
        for (j = i + 2; j < i + 2 + $i * $(i + 1) && j <= NF; ++j) {
            s = substr($j, 3); while (length(s) < 8) s = "0" s; print substr(s, 3)
        } }'
}
picture_pixels() { convert "$1" -depth 8 rgb:- | od -An -v -tx1 | tr -s ' ' '\n' | grep . | paste -d '' - - -; }

error_box_open() { [ -n "$(xdotool search --onlyvisible --name "^$error_caption\$" 2>/dev/null || true)" ]; }
error_box_closed() { ! error_box_open; }

# Shows the error box's facts, checks them, and closes it with Enter on OK.
check_error_box() {  # check_error_box <expected text>
    local box facts
    box=$(wait_for_window "$error_caption" 10 || true)
    check "a bad number brings a box captioned with the application title" test -n "$box"
    [ -n "$box" ] || return 0
    facts=$(probe errorbox || true)
    check "the box's caption is the application title" grep -qxF "caption $error_caption" <<<"$facts"
    check "the box says: $1" grep -qxF "text $1" <<<"$facts"
    check "the box has one button, OK" grep -qx "buttons 1" <<<"$facts"
    if grep -q "^quote on one line" <<<"$facts"; then
        check "the quote is on one line of the box" grep -qx "quote on one line yes" <<<"$facts"
    fi
    check "the box shows the stop icon (red: $(icon_redness "$box" "$facts"))" \
        awk -v r="$(icon_redness "$box" "$facts")" 'BEGIN { exit !(r > 0.2) }'

    check "the window is disabled while the box is open" grep -qx "window disabled" <<<"$facts"
    check "the box is on the screen" grep -qx "on the screen yes" <<<"$facts"
    check "the box is wide enough for its whole caption" grep -qx "caption fits yes" <<<"$facts"
    check "its OK button is in the middle" grep -qx "ok centred yes" <<<"$facts"
    focus_window "$box" || true
    xdotool key Return
    check "Enter on OK closes the box" until_true 5 error_box_closed
}

# The controls' rectangles in the window's client area, their tab stops, kinds and texts, in
# z-order: the order of the description, which is also the tab order, but the group boxes at the
# bottom, behind the others. The first in the Tab chain is the default button; a picture's text is
# its name for screen readers. The labels sized to their text only by their position, and by
# ending inside their group box.
expected_layout_of() {  # expected_layout_of <description>
    awk 'function rest(from,   i, s) { s = $from; for (i = from + 1; i <= NF; ++i) s = s " " $i; return s }
        $1 == "caption" { caption = rest(2) }
        $1 == "client" { client = $2 " " $3 }
        $1 == "control" {
            n++; name[n] = $2; kind[n] = $3; w[n] = $7; h[n] = $8; x[n] = $9; y[n] = $10; tab[n] = $11
            text[n] = NF >= 12 ? rest(12) : ""
        }
        $1 == "accessible" { accessible[$2] = NF >= 3 ? rest(3) : "" }
        END {
            print "caption " caption; print "client " client; print "style caption sysmenu minimizebox"
            for (pass = 1; pass <= 2; ++pass) for (i = 1; i <= n; ++i) {
                if ((kind[i] == "groupbox") != (pass == 2)) continue
                k = kind[i] == "button" ? (tab[i] == 1 ? "defbutton" : "button") : kind[i] ~ /label|sizedtotext/ ? "label" : kind[i]
                line = name[i] " " x[i] " " y[i] " " (kind[i] == "sizedtotext" ? "fits" : w[i] " " h[i]) " " (tab[i] > 0 ? "tab" : "-") " " k
                t = kind[i] == "picture" ? accessible[name[i]] : text[i]
                print t == "" ? line : line " " t
            } }' <<<"$1"
}
# Where each label sized to its text must end: two pixels inside its group box's frame.
label_limits_of() {  # label_limits_of <description>
    awk '$1 == "control" { x[$2] = $9; w[$2] = $7 } $1 == "control" && $3 == "sizedtotext" { print $2, x[$4] + w[$4] - 2 }' <<<"$1"
}
check_layout() {
    local got
    got=$(probe layout | sed 's/ *$//' | awk -v limits="$label_limits" '
        BEGIN { n = split(limits, l, "\n"); for (i = 1; i <= n; ++i) { split(l[i], f, " "); limit[f[1]] = f[2] } }
        $1 in limit {
            $4 = ($2 + $4 <= limit[$1] && $5 >= 11 && $5 <= 20) ? "fits" : "does-not-fit(" $4 "x" $5 ")"; $5 = ""; sub(/  /, " ") }
        { print }')
    if [ "$got" = "$expected_layout" ]; then return 0; fi
    diff <(echo "$expected_layout") <(echo "$got") || true
    return 1
}

# Wine's desktop process publishes a new X server's screen a while after it starts, and a
# program started before that lays itself out for the last one: wait until one started now
# sees this screen.
screen_is() { [ "$(probe screen)" = "$1 $2 desktop $1 $2" ]; }
wait_for_the_screen() {  # wait_for_the_screen <width> <height>
    local seen
    seen=$(probe screen || true)
    [ "$seen" = "$1 $2 desktop $1 $2" ] && return 0
    echo "  Wine first saw a screen of ${seen:-nothing}: waiting for $1 x $2"
    within 60 screen_is "$1" "$2" || echo "warning: Wine still sees a screen of $(probe screen), not $1 x $2"
}

# Pixels per inch for every Wine program started from now on.
set_dpi() {
    "$wine_run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
        echo "warning: could not set $1 dpi"
}

x_session_start 1024x768
trap '"$wine_run" "$prefix" --stop; x_session_stop' EXIT
# Booted on the private display, so that Wine's desktop process uses it.
"$wine_run" "$prefix" --boot
wait_for_the_screen 1024 768
set_dpi 96
description=$("$wine_run" "$prefix" "$description_program")
caption=$(sed -n 's/^caption //p' <<<"$description")
expected_layout=$(expected_layout_of "$description")
label_limits=$(label_limits_of "$description")
expected_names=$(sed -n 's/^accessible //p' <<<"$description")

# --- under a comma locale: layout, Enter, Tab, errors, Escape, the result boxes, Alt+F4
start_program ru_RU.UTF-8
check "caption is exactly '$caption'" test "$(xdotool getwindowname "$window")" = "$caption"
geometry=$(xwininfo -id "$window" || true)
check "client area is 342 wide" grep -q "Width: 342" <<<"$geometry"
check "client area is 248 high" grep -q "Height: 248" <<<"$geometry"
# Centred on the 1024 x 768 screen: the client area's centre lies there, lowered by about half the
# title bar.
read -r cx cy < <(awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    END { print x + 171, y + 124 }' <<<"$geometry")
check "the window opens centred (the client area's centre at $cx, $cy)" \
    awk -v x="$cx" -v y="$cy" 'BEGIN { exit !(x >= 508 && x <= 516 && y >= 380 && y <= 400) }'
check "caption, client size, styles and every control as the layout says" check_layout
check "the focus starts on Calculate" focus_is eCalc
names=$(probe names || true)
if grep -q '(unavailable)$' <<<"$names"; then
    echo "warning: this Wine gives the probe no accessible objects (64-bit Wine 8): the names are not checked"
else
    check "every control has its name for screen readers" test "$names" = "$expected_names"
    [ "$names" = "$expected_names" ] || diff <(echo "$expected_names") <(echo "$names") || true
fi
# Wine hands the window's icons to the window manager: the program's own at 32 x 32 first (the
# taskbar's), then the window's, scaled to 16 x 16, for the title bar.
icon_sizes=$(xprop -id "$window" -notype 32c _NET_WM_ICON | tr -d ',' | awk '{
    for (i = 3; i <= NF; i += 2 + $i * $(i + 1)) printf "%sx%s ", $i, $(i + 1) }' || true)
check "the window's icons are 32 x 32 and 16 x 16 (has: $icon_sizes)" test "$icon_sizes" = "32x32 16x16 "
check "the big icon is the program's own picture, pixel for pixel" \
    cmp -s <(wm_icon_pixels "$window") <(picture_pixels "$here/../../resources/kvadrel.png")

# Each new result is a live region's change, which screen readers speak wherever the focus is.
# (Wine hands the two events on in either order.)
listening=$(mktemp -u)
live_log=$(mktemp)
probe live 30 "Z:$listening" >"$live_log" &
live_pid=$!
until_true 30 test -e "$listening" || true
xdotool key Return
check "Enter on Calculate gives R1 = 0,52255" until_true 10 text_is eRMS1 "0,52255"
check "and R2 = 0,47639" text_is eRMS2 "0,47639"
check "the focus stays on Calculate" focus_is eCalc
wait "$live_pid" || true
check "the new results are live regions' changes (got: $(tr '\n' ';' <"$live_log"))" \
    test "$(sort "$live_log")" = "$(printf 'live eRMS1 0,52255\nlive eRMS2 0,47639')"
rm -f "$listening" "$live_log"

# The default frame on the focused button, and on Calculate while the focus is anywhere else.
default_for() { [ "$1" = bbClose ] && echo bbClose || echo eCalc; }
defaults_are() { [ "$(probe defaults)" = "$1" ]; }
for next in bbClose eAlfa eBeta eCalc bbClose; do
    xdotool key Tab
    check "Tab moves the focus to $next" until_true 3 focus_is "$next"
    check "with the focus on $next the default frame is on $(default_for "$next") alone" \
        until_true 3 defaults_are "$(default_for "$next")"
done
for next in eCalc eBeta eAlfa bbClose eCalc; do
    xdotool key shift+Tab
    check "Shift+Tab moves the focus to $next" until_true 3 focus_is "$next"
    check "with the focus on $next the default frame is on $(default_for "$next") alone" \
        until_true 3 defaults_are "$(default_for "$next")"
done

# The arrow keys move the focus between no controls, as in Qt's window: Tab after them still
# reaches the next control of the chain. (Had they moved it, Down, Right and Up, Left, Down would
# leave it one control on.)
for next in bbClose eAlfa eBeta eCalc; do
    xdotool key Down Right Up Left Down Tab
    check "the arrow keys before Tab leave the focus where it was: Tab reaches $next" until_true 3 focus_is "$next"
done

# Ctrl+1 and Ctrl+2 reach the result boxes, which Tab passes by; Tab goes on from there.
xdotool key ctrl+1
check "Ctrl+1 takes the focus to eRMS1" until_true 3 focus_is eRMS1
xdotool key ctrl+2
check "Ctrl+2 takes the focus to eRMS2" until_true 3 focus_is eRMS2
tab_to() {
    for _ in 1 2 3 4 5; do
        until_true 1 focus_is "$1" && return 0
        xdotool key Tab
    done
    return 1
}
check "Tab from a result box goes back into the chain" tab_to eCalc

# Tab selects the box's text, so typing replaces it.
xdotool key Tab Tab
until_true 3 focus_is eAlfa || true
xdotool type abc
xdotool key Return
check_error_box "'abc' is not a valid floating point value."
check "the focus is back in eAlfa" until_true 5 focus_is eAlfa
check "the results are as before" text_is eRMS1 "0,52255"
xdotool key Return
check_error_box "'abc' is not a valid floating point value."
check "the program goes on after two errors" kill -0 "$pid"

xdotool key Escape
sleep 0.3
check "Escape does not close the window" kill -0 "$pid"
check "Escape leaves the focus where it was" focus_is eAlfa
check "Escape calculates nothing" error_box_closed

# A result box can be clicked into and typed in; Enter there calculates and overwrites it.
xdotool mousemove --window "$window" 40 114 click 1
check "a click puts the focus into eRMS1" until_true 3 focus_is eRMS1
xdotool type 9
check "eRMS1 takes typing" until_true 3 text_is_not eRMS1 "0,52255"
probe fill eAlfa 3 0 0 ""
xdotool key Return
check "Enter in eRMS1 calculates" until_true 5 text_is eRMS1 "0,52255"

# A text far wider than the screen: the box quotes its start and end around an ellipsis.
probe fill eAlfa 12 7 40000 x
xdotool key Return
box=$(wait_for_window "$error_caption" 10 || true)
facts=$(probe errorbox || true)
check "a 40000-character text is quoted shortened" \
    grep -qE "^text '127777+…7777+x' is not a valid floating point value\.\$" <<<"$facts"
check "on one line, never broken after the ellipsis" grep -qx "quote on one line yes" <<<"$facts"
check "and the box stays on the screen" grep -qx "on the screen yes" <<<"$facts"
[ -n "$box" ] && { focus_window "$box" || true; xdotool key Return; until_true 5 error_box_closed || true; }

# A megabyte pasted: the box takes what fits, whole, says so at once, and the window goes on.
limit=$(sed -n 's/^input limit //p' <<<"$description")
probe paste eAlfa 12 7 1000000 x
box=$(wait_for_window "$error_caption" 10 || true)
facts=$(probe errorbox || true)
check "a megabyte pasted brings a box at once" test -n "$box"
check "which says that only what fitted was kept" grep -qxF "text $(sed -n 's/^input notice //p' <<<"$description")" <<<"$facts"
check "with the warning icon, not the stop icon (red: $(icon_redness "$box" "$facts"))" \
    awk -v r="$(icon_redness "$box" "$facts")" -v icon="$(grep -c '^icon [0-9]' <<<"$facts")" \
    'BEGIN { exit !(icon == 1 && r < 0.05) }'
[ -n "$box" ] && { focus_window "$box" || true; xdotool key Return; until_true 5 error_box_closed || true; }
check "the box kept the pasted text whole up to its limit of $limit" \
    test "$(probe text eAlfa)" = "12$(printf '%*s' $((limit - 2)) '' | tr ' ' 7)"
# What it kept shows: dark digits inside the box's border, at its start after Home.
focus_window "$window" || true
xdotool key Home
read -r x y w h < <(awk '$1 == "eAlfa" { print $2, $3, $4, $5 }' <<<"$expected_layout")
dark_in_alpha() {
    import -window "$window" png:- | convert - -crop "$((w - 6))x$((h - 6))+$((x + 3))+$((y + 3))" +repage \
        -colorspace Gray -negate -threshold 50% -format '%[fx:round(mean*w*h)]' info:
}
digits_shown() { [ "$(dark_in_alpha)" -gt 20 ]; }
until_true 5 digits_shown || true
check "and shows it: digits in the box after Home ($(dark_in_alpha) dark pixels)" digits_shown
# A right-to-left override before the number would turn the whole message around.
# The bytes themselves: $'\u202e' would be six letters under a locale that is not UTF-8.
probe fill eAlfa $'\xe2\x80\xae3,5' 0 0 ""
focus_window "$window" || true
xdotool key Return
check_error_box "'<U+202E>3,5' is not a valid floating point value."
# A tab and U+0001, which no font draws, by their codes as the bidi marks.
probe fill eAlfa $'\xe2\x80\xaeabc\t\x01def\xe2\x80\x8f' 0 0 ""
focus_window "$window" || true
xdotool key Return
check_error_box "'<U+202E>abc<U+0009><U+0001>def<U+200F>' is not a valid floating point value."

# A new decimal symbol in the regional settings applies at once; then the old one again.
probe fill eAlfa 2.5 0 0 ""
probe fill eBeta 0.7 0 0 ""
LANG=ru_RU.UTF-8 probe decimal .
focus_window "$window" || true
xdotool key Return
check "after the decimal symbol became '.', 2.5 and 0.7 give R1 = 0.50554" until_true 10 text_is eRMS1 "0.50554"
check "and R2 = 0.4944" text_is eRMS2 "0.4944"
error_box_closed || { focus_window "$(wait_for_window "$error_caption" 1)" || true; xdotool key Return; }
LANG=ru_RU.UTF-8 probe decimal ,

focus_window "$window" || true
xdotool key alt+F4
wait_exit
check "Alt+F4 ends the program with exit code 0 (got $exit_code)" test "$exit_code" = 0

# --- without Windows Imaging Component: the window starts with empty pictures, and calculates
WINEDLLOVERRIDES=windowscodecs=d start_program ru_RU.UTF-8
check "without Windows Imaging Component no box comes" error_box_closed
xdotool key Return
check "and Enter gives R1 = 0,52255" until_true 10 text_is eRMS1 "0,52255"
xdotool key alt+F4
wait_exit
check "and Alt+F4 ends it with exit code 0 (got $exit_code)" test "$exit_code" = 0

# --- under a full-stop locale; Enter on Exit
start_program en_US.UTF-8
check "the layout holds under the full-stop locale" check_layout
xdotool key Return
check "Enter gives R1 = 0.52255" until_true 10 text_is eRMS1 "0.52255"
check "and R2 = 0.47639" text_is eRMS2 "0.47639"
xdotool key Tab
until_true 3 focus_is bbClose || true
xdotool key Return
wait_exit
check "Enter on Exit ends the program with exit code 0 (got $exit_code)" test "$exit_code" = 0

# --- Space on Exit
start_program ru_RU.UTF-8
xdotool key Tab
until_true 3 focus_is bbClose || true
xdotool key space
wait_exit
check "Space on Exit ends the program with exit code 0 (got $exit_code)" test "$exit_code" = 0

# The window's client area as it is on the screen.
window_shot() { import -window "$window" png:-; }
# The bounding box "WxH+X+Y" of what differs from the window's background in a rectangle of it.
drawn_box() {  # drawn_box <x> <y> <width> <height> [colour to look for instead]
    local face
    face=$(window_shot | convert - -format '%[pixel:p{2,2}]' info:)
    if [ -n "${5:-}" ]; then
        window_shot | convert - -crop "$3x$4+$1+$2" +repage -fuzz 12% -fill "$face" +opaque "$5" \
            -bordercolor "$face" -border 1 -format '%@' info:
    else
        window_shot | convert - -crop "$3x$4+$1+$2" +repage -bordercolor "$face" -border 1 -format '%@' info:
    fi
}
# How many pixels of a rectangle of the window differ from a picture file by more than JPEG's noise.
shown=$(mktemp --suffix=.png)
pixels_unlike() {  # pixels_unlike <x> <y> <width> <height> <picture file>
    window_shot | convert - -crop "$3x$4+$1+$2" +repage "$shown"
    compare -metric AE -fuzz 6% "$shown" "$5" null: 2>&1 || true
}

# A control's rectangle in a layout from the probe: x y width height.
rect_of() { awk -v name="$1" '$1 == name { print $2, $3, $4, $5 }' <<<"$2"; }  # rect_of <control> <layout>
# Whether what is drawn covers the whole rectangle.
fills() { [ "$(drawn_box "$@")" = "$3x$4+1+1" ]; }  # fills <x> <y> <width> <height>
# The bounding box of the close glyph's green sign in a rectangle, and whether its width is the 12
# pixels of 96 dpi scaled to a dpi.
close_sign() { drawn_box "$@" "rgb(0,160,0)"; }  # close_sign <x> <y> <width> <height>
sign_fits() {  # sign_fits <bounding box> <dpi>
    awk -v w="${1%%x*}" -v want=$(($2 * 12 / 96)) 'BEGIN { exit !(w >= want - 1 && w <= want + 1) }'
}
# Whether both pictures and the close glyph are drawn yet, at this dpi.
pictures_drawn() {  # pictures_drawn <layout> <dpi>
    local name x y w h
    for name in Image3 Image4; do
        read -r x y w h < <(rect_of "$name" "$1")
        fills "$x" "$y" "$w" "$h" || return 1
    done
    read -r x y w h < <(rect_of bbClose "$1")
    sign_fits "$(close_sign "$x" "$y" "$w" "$h")" "$2"
}

# --- screens of 144 and 192 dpi: the layout scales by 1.5 and 2, and each picture is the one drawn
# for that scale, at its control's scaled size
for dpi in 144 192; do
    set_dpi "$dpi"
    start_program ru_RU.UTF-8
    scaled=$(probe layout | sed "s/ *$//" || true)
    # Windows scales with MulDiv, which rounds halves away from zero.
    while read -r line; do
        check "at $dpi dpi: $line" grep -qxF "$line" <<<"$scaled"
    done < <(awk -v dpi="$dpi" '$1 == "client" || $1 ~ /^(eCalc|eAlfa|Image3|Image4|gbInf)$/ {
            for (i = 2; i <= ($1 == "client" ? 3 : 5); ++i) $i = int(($i * dpi + 48) / 96); print }' <<<"$expected_layout")
    suffix=$([ "$dpi" = 144 ] && echo @1.5x || echo @2x)
    # The pictures follow the window within a frame: what is checked below is waited for first.
    until_true 5 pictures_drawn "$scaled" "$dpi" || true
    for picture in Image3:formula_rms1 Image4:formula_rms2; do
        read -r x y w h < <(rect_of "${picture%%:*}" "$scaled")
        check "at $dpi dpi ${picture%%:*}'s picture fills its ${w}x$h control (drawn: $(drawn_box "$x" "$y" "$w" "$h"))" \
            fills "$x" "$y" "$w" "$h"
        file=$here/../../resources/${picture#*:}$suffix.jpg
        check "at $dpi dpi ${picture%%:*} shows $(basename "$file") (pixels unlike it: $(pixels_unlike "$x" "$y" "$w" "$h" "$file"))" \
            test "$(pixels_unlike "$x" "$y" "$w" "$h" "$file")" = 0
    done
    # The close glyph's green sign, 12 pixels wide at 96 dpi.
    read -r x y w h < <(rect_of bbClose "$scaled")
    sign=$(close_sign "$x" "$y" "$w" "$h")
    check "at $dpi dpi the close glyph is drawn for it (its sign: $sign)" sign_fits "$sign" "$dpi"
    icon_sizes=$(xprop -id "$window" -notype 32c _NET_WM_ICON | tr -d ',' | awk '{
        for (i = 3; i <= NF; i += 2 + $i * $(i + 1)) printf "%sx%s ", $i, $(i + 1) }' || true)
    big=$((32 * dpi / 96))
    small=$((16 * dpi / 96))
    check "at $dpi dpi the window's icons are ${big} x ${big} and ${small} x ${small} (has: $icon_sizes)" \
        test "$icon_sizes" = "${big}x$big ${small}x$small "
    # The icon files' own images for these sizes, not others scaled.
    [ "$small" = 32 ] && small_file=window_icon.png || small_file=window_icon-$small.png
    check "at $dpi dpi the big icon is kvadrel-$big.png, pixel for pixel" \
        cmp -s <(wm_icon_pixels "$window" 1) <(picture_pixels "$here/../../resources/kvadrel-$big.png")
    check "at $dpi dpi the small icon is $small_file, pixel for pixel" \
        cmp -s <(wm_icon_pixels "$window" 2) <(picture_pixels "$here/../../resources/$small_file")
    xdotool key alt+F4
    wait_exit
    check "at $dpi dpi Alt+F4 ends the program with exit code 0 (got $exit_code)" test "$exit_code" = 0
done
set_dpi 96

# --- a dark colour scheme: the group boxes' captions stay light on the dark face, the formulas are
# light on the edit boxes' dark base, and the close glyph, on a button that Wine's light visual
# style draws, stays as drawn
dark_scheme=("Window=30 30 30" "WindowText=240 240 240" "ButtonFace=45 45 48" "ButtonText=235 235 235"
    "3DObject=45 45 48" "ButtonShadow=20 20 20" "ButtonHilight=90 90 90" "ButtonLight=70 70 70"
    "ButtonDkShadow=10 10 10" "GrayText=140 140 140")
for entry in "${dark_scheme[@]}"; do
    "$wine_run" "$prefix" reg add 'HKCU\Control Panel\Colors' /v "${entry%%=*}" /t REG_SZ /d "${entry#*=}" /f \
        >/dev/null 2>&1 || echo "warning: could not set the colour ${entry%%=*}"
done
"$wine_run" "$prefix" --stop  # Wine reads the colours as it starts
start_program ru_RU.UTF-8
dark_layout=$(probe layout | sed "s/ *$//" || true)
until_true 5 pictures_drawn "$dark_layout" 96 || true
# How many pixels of a rectangle of the window are light (above 60 % grey), and its mean grey.
light_pixels() { window_shot | convert - -crop "$3x$4+$1+$2" +repage -colorspace Gray -threshold 60% -format '%[fx:round(mean*w*h)]' info:; }
mean_grey() { window_shot | convert - -crop "$3x$4+$1+$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }
for box in gbData gbInf gbCalc; do
    read -r x y w h < <(rect_of "$box" "$dark_layout")
    light=$(light_pixels $((x + 6)) "$y" 80 12)
    check "under a dark scheme $box's caption is light on the dark face ($light light pixels)" test "$light" -gt 30
done
for picture in Image3 Image4; do
    read -r x y w h < <(rect_of "$picture" "$dark_layout")
    light=$(light_pixels "$x" "$y" "$w" "$h")
    grey=$(mean_grey "$x" "$y" "$w" "$h")
    check "under a dark scheme $picture is light ($light pixels) on dark (mean grey $grey)" \
        awk -v n="$light" -v g="$grey" 'BEGIN { exit !(n > 300 && g < 0.4) }'
done
read -r x y w h < <(rect_of bbClose "$dark_layout")
check "under a dark scheme the close glyph is drawn (its sign: $(close_sign "$x" "$y" "$w" "$h"))" \
    sign_fits "$(close_sign "$x" "$y" "$w" "$h")" 96
xdotool key alt+F4
wait_exit
for entry in "${dark_scheme[@]}"; do
    "$wine_run" "$prefix" reg delete 'HKCU\Control Panel\Colors' /v "${entry%%=*}" /f >/dev/null 2>&1 || true
done
"$wine_run" "$prefix" --stop

# A text far wider than the small screen, then Enter: the box quotes it shortened, and the box and
# its OK button stay on the screen. Closes the box and the program.
small_screen_error_box() {  # small_screen_error_box <where>
    local box facts
    probe fill eAlfa 12 7 300 x
    xdotool key Return
    box=$(wait_for_window "$error_caption" 10 || true)
    # The box is widened and moved onto the screen once it has laid itself out: on a busy machine
    # that can come after it is first visible.
    box_facts_on_screen() {
        facts=$(probe errorbox || true)
        grep -qx "on the screen yes" <<<"$facts" && grep -qx "ok on the screen yes" <<<"$facts"
    }
    within 60 box_facts_on_screen || true
    check "$1 the error box is on it ($(sed -n 's/^size //p' <<<"$facts"), $(sed -n 's/^at //p' <<<"$facts"))" \
        grep -qx "on the screen yes" <<<"$facts"
    check "$1 so is its OK button" grep -qx "ok on the screen yes" <<<"$facts"
    check "$1 the box quotes the text shortened" \
        grep -qE "^text '127*…7*x' is not a valid floating point value\.\$" <<<"$facts"
    [ -n "$box" ] && { focus_window "$box" || true; xdotool key Return; until_true 5 error_box_closed || true; }
    focus_window "$window" || true
    xdotool key alt+F4
    wait_exit
}

# --- a screen smaller than the window and its frame: the title bar stays on it, and so does the
# error box for a text far wider than the screen
"$wine_run" "$prefix" --stop  # Wine's desktop process goes with the old display
x_session_stop
x_session_start 320x200
trap '"$wine_run" "$prefix" --stop; x_session_stop' EXIT
wait_for_the_screen 320 200
set_dpi 96  # a stopped server may not have saved the change back to 96 dpi
start_program ru_RU.UTF-8
read -r fx fy < <(frame_origin "$window")
check "on a 320 x 200 screen the frame's top-left corner is on it (at $fx, $fy)" test "$fx" -ge 0 -a "$fy" -ge 0
small_screen_error_box "on the small screen"

# --- the same small screen at 144 dpi: the box is scaled, and still fits
set_dpi 144
start_program ru_RU.UTF-8
small_screen_error_box "at 144 dpi on the small screen"
set_dpi 96

check_summary
