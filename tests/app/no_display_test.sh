#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Started where there is no display to open the window on, the program says so in one line and
# exits with status 1, instead of Qt's abort and its paragraph about reinstalling.
#   no_display_test.sh <path to kvadrel>
set -uo pipefail
program=$1
passed=0
failed=0

run_case() {  # run_case <description> <expected text> <env assignments...>
    local what=$1 expected=$2 out status lines
    shift 2
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL -u LC_MESSAGES XDG_RUNTIME_DIR=/nonexistent "$@" \
        timeout 20 "$program" 2>&1 >/dev/null)
    status=$?
    lines=$(printf '%s\n' "$out" | grep -c .)
    if [ "$status" = 1 ] && [ "$lines" = 1 ] && grep -qF "$expected" <<<"$out"; then
        echo "ok: $what"
        passed=$((passed + 1))
    else
        echo "FAILED: $what: exit status $status, $lines lines:"
        printf '%s\n' "$out" | head -20
        failed=$((failed + 1))
    fi
}

run_case "no DISPLAY" "there is no display to open the window on (DISPLAY unset" LANG=C.UTF-8
run_case "a dead DISPLAY" 'DISPLAY=":97"' LANG=C.UTF-8 DISPLAY=:97
run_case "Wayland without a compositor" 'WAYLAND_DISPLAY="kvadrel-none"' \
    LANG=C.UTF-8 WAYLAND_DISPLAY=kvadrel-none QT_QPA_PLATFORM=wayland
run_case "in Russian under a Russian locale" "нет дисплея" LANG=ru_RU.UTF-8

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
