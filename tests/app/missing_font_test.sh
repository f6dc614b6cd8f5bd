#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's stand-in font is the system's Liberation Sans, which the program loads from its
# file and does not carry. Where that file cannot be used, the window still opens, and one line on
# standard error says which file and why. Each case waits for the window itself, in a private X
# server: the line is written before the window shows.
#   missing_font_test.sh <path to kvadrel> <path to kvadrel_window_description> <source folder>
set -uo pipefail
program=$1
caption=$("$2" | sed -n 's/^caption //p')
work=$(mktemp -d)
. "$3/tools/x_session.sh"
. "$3/tests/support/checks.sh"
x_session_start || exit 1
trap 'x_session_stop; rm -rf "$work"' EXIT
system_fonts=/usr/share/fonts/truetype/liberation2

mkdir -p "$work/none" "$work/junk" "$work/pipe" "$work/runtime"
mkfifo "$work/pipe/LiberationSans-Regular.ttf"
chmod 700 "$work/runtime"
printf 'no font' >"$work/junk/LiberationSans-Regular.ttf"

window_opens() { wait_for_window "$caption" 120 >/dev/null; }

# run_case <description> <font folder> <LANG> <expected line, or empty for none>
run_case() {
    local what=$1 folder=$2 language=$3 expected=$4 pid
    env -u LC_ALL -u LC_MESSAGES KVADREL_FONT_DIR="$folder" LANG="$language" QT_QPA_PLATFORM=xcb \
        XDG_RUNTIME_DIR="$work/runtime" "$program" >"$work/out" 2>"$work/err" &
    pid=$!
    check "$what: the window opens" window_opens
    check "$what: and runs until it is stopped" kill -0 "$pid"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if [ -n "$expected" ]; then
        check "$what: one line names the file and why" test "$(cat "$work/err")" = "$expected"
    else
        check "$what: nothing on standard error" test ! -s "$work/err"
    fi
    sed 's/^/  stderr: /' "$work/err"
}

run_case "the system's font" "" C.UTF-8 ""
run_case "no font file" "$work/none" C.UTF-8 \
    "kvadrel: cannot load the font $work/none/LiberationSans-Regular.ttf (No such file or directory); the window's texts are drawn in another font and may not fit. Liberation Sans comes with the package fonts-liberation2."
run_case "a file that is no font" "$work/junk" C.UTF-8 \
    "kvadrel: cannot load the font $work/junk/LiberationSans-Regular.ttf (not a font); the window's texts are drawn in another font and may not fit. Liberation Sans comes with the package fonts-liberation2."
run_case "a named pipe, not waited on" "$work/pipe" C.UTF-8 \
    "kvadrel: cannot load the font $work/pipe/LiberationSans-Regular.ttf (not a font); the window's texts are drawn in another font and may not fit. Liberation Sans comes with the package fonts-liberation2."
run_case "in Russian under a Russian locale" "$work/junk" ru_RU.UTF-8 \
    "kvadrel: не удаётся загрузить шрифт $work/junk/LiberationSans-Regular.ttf (это не шрифт); надписи окна будут другим шрифтом и могут не поместиться. Liberation Sans входит в пакет fonts-liberation2."

check "the program carries no copy of Liberation Sans" python3 -c '
import sys
font = open(sys.argv[2], "rb").read()
sys.exit(font[:4096] in open(sys.argv[1], "rb").read())' "$program" "$system_fonts/LiberationSans-Regular.ttf"

check_summary
