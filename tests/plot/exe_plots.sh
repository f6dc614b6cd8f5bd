#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kvadrel-tab.exe's plots against the Linux kvadrel-tab's: the same SVG bytes, a PNG that looks the
# same, and PDF refused as a usage error with nothing written.
#   exe_plots.sh <native kvadrel-tab> <emulator and its arguments...> <kvadrel-tab.exe>
set -uo pipefail
native=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
fail() {
    echo "FAILED: $*"
    status=1
}

plot=(-a 0:20/401 -b 0:1.5708/4)
for options in "${plot[*]}" "-a 3 -a 3.0000001 --size 200x150" \
               "--decimal-comma -a 0:1/5 -b 0.1 -b 0.100001 --size 1600x1000"; do
    # shellcheck disable=SC2086  # the options are words
    "$native" $options --plot native.svg && "$@" $options --plot cross.svg
    if cmp -s native.svg cross.svg; then
        echo "ok: $options: the same $(wc -c <native.svg) bytes of SVG"
    else
        fail "$options: the SVG files differ"
        diff native.svg cross.svg | head -n 10
    fi
    rm -f native.svg cross.svg
done

"$native" "${plot[@]}" --size 640x400 --plot native.png && "$@" "${plot[@]}" --size 640x400 --plot cross.png
python3 "$here/compare_png.py" native.png cross.png 640x400 || status=1
rm -f native.png cross.png

mkdir pdf
(cd pdf && "$@" "${plot[@]}" --plot r.pdf >../out 2>../err)
code=$?
expected="kvadrel-tab: --plot: PDF is not drawn on Windows; use .svg or .png"
if [ "$code" = 2 ] && [ "$(cat err)" = "$expected" ] && [ ! -s out ] && [ -z "$(ls -A pdf)" ]; then
    echo "ok: PDF refused with status 2, nothing written"
else
    fail "PDF: status $code, '$(cat err)', files: $(ls -A pdf)"
fi
exit $status
