#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's screenshots of kvadrel.exe under Wine at 100 %, 150 % and 200 % (96, 144 and
# 192 dpi), each after Enter on Calculate with the start values, in a private X server:
#   docs/screenshot-windows.png, docs/screenshot-windows-150.png, docs/screenshot-windows-200.png
#   windows_screenshots.sh <kvadrel.exe> <prefix folder>
set -euo pipefail
program=$1
prefix=$2
cd "$(dirname "$0")/.."
wine_run=$PWD/tools/wine_run.sh
. tools/x_session.sh
caption=$(sed -n 's/^set(KVADREL_HOME_PAGE "\(.*\)")$/\1/p' CMakeLists.txt)

x_session_start 1600x1000
trap '"$wine_run" "$prefix" --stop; x_session_stop' EXIT
"$wine_run" "$prefix" --boot
for shot in 96: 144:-150 192:-200; do
    dpi=${shot%%:*}
    "$wine_run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    LANG=ru_RU.UTF-8 LC_ALL= "$wine_run" "$prefix" "$program" >/dev/null 2>&1 &
    pid=$!
    window=$(wait_for_window "Вычисление RMS ($caption)" 30)
    focus_window "$window"
    xdotool key Return
    sleep 1
    import -frame -window "$window" "docs/screenshot-windows${shot#*:}.png"
    xdotool key alt+F4
    wait "$pid" || true
done
"$wine_run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
identify docs/screenshot-windows*.png
