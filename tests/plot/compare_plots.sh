#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The cross-built plot against the native one: the same SVG bytes, and a PNG that looks the same.
#   compare_plots.sh svg|png <native kvadrel_plot_draw> <emulator and its arguments...> <cross-built one>
set -euo pipefail
kind=$1
native=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
for size in 800x500 200x150 1600x1000; do
    "$native" "native-$size.$kind" "$size"
    # A name without a folder: the Windows program writes into its working folder.
    "$@" "cross-$size.$kind" "$size"
    if [ "$kind" = svg ]; then
        if cmp -s "native-$size.svg" "cross-$size.svg"; then
            echo "ok: $size, the same $(wc -c <"native-$size.svg") bytes"
        else
            echo "FAILED: $size: the SVG files differ (native first):"
            diff "native-$size.svg" "cross-$size.svg" | head -n 20
            status=1
        fi
    else
        python3 "$here/compare_png.py" "native-$size.png" "cross-$size.png" "$size" || status=1
    fi
done
exit $status
