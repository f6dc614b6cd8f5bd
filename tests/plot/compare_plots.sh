#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The cross-built plot against the native one: the same SVG bytes at many sizes, tall ones among
# them, whose R axis steps by 0.05, and a PNG that looks the same at a few.
#   compare_plots.sh svg|png <native kvadrel_plot_draw> <emulator and its arguments...> <cross-built one>
set -euo pipefail
kind=$1
native=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/native" "$work/cross"
if [ "$kind" = svg ]; then
    sizes=(200x150 200x560 200x682 240x180 261x964 300x200 300x900 320x240 383x729 400x300 444x1152 480x320
           500x350 505x823 555x444 627x1011 640x400 640x480 700x450 749x1152 800x500 800x600 850x531 871x1340
           1000x700 1024x768 1280x720 1280x1024 1366x768 1600x1000 1920x1080 2048x1536 2400x1500 3000x2000
           4096x2160 200x2000 20000x150)
else
    sizes=(800x500 200x150 1600x1000)
fi
(cd "$work/native" && "$native" "$kind" "${sizes[@]}")
# One run for every size: a Windows program's start under Wine takes a while. Names without a
# folder, as the program writes into its working folder.
(cd "$work/cross" && "$@" "$kind" "${sizes[@]}")
status=0
for size in "${sizes[@]}"; do
    if [ "$kind" = svg ]; then
        if cmp -s "$work/native/$size.svg" "$work/cross/$size.svg"; then
            echo "ok: $size, the same $(wc -c <"$work/native/$size.svg") bytes"
        else
            echo "FAILED: $size: the SVG files differ (native first):"
            diff "$work/native/$size.svg" "$work/cross/$size.svg" | head -n 20 || true
            status=1
        fi
    else
        python3 "$here/compare_png.py" "$work/native/$size.png" "$work/cross/$size.png" "$size" || status=1
    fi
done
echo "$kind: ${#sizes[@]} sizes compared"
exit $status
