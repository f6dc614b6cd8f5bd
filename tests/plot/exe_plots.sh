#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kvadrel-tab.exe's plots against the Linux kvadrel-tab's: the same SVG bytes over many ranges and
# sizes, a PNG that looks the same, and PDF refused as a usage error with nothing written.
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
# Ranges with tick steps from 10^-309 to 10^307, on plots of many sizes: the decades are the
# doubles nearest to the powers of ten on both systems, as pow's are not (MinGW-w64's x86-64 pow
# moved ticks of most of these plots by a thousandth of a pixel).
cases=("${plot[*]}" "-a 3 -a 3.0000001 --size 200x150"
       "--decimal-comma -a 0:1/5 -b 0.1 -b 0.100001 --size 1600x1000"
       "-a 0:0.0001/5" "-a 0:1e-05/5 --size 2400x1500" "-a 0.02:0.03/5 --size 1600x1000"
       "-a 0.16:0.23/5 --size 1600x1000" "-a 0.003:0.133/5" "-a 0.0361:0.0661/5"
       "-a 0.42:0.45/5 --size 1600x1000" "-a -0.0041:-0.0001/5" "-a 5e-10:5.5e-10/5 --size 1280x720"
       "-a -1.16e-11:2.84e-11/5 --size 1600x1000" "-a 4.83e-05:5.13e-05/5 --size 2400x1500"
       "-a 0:20/41 --size 200x560" "-a 0:20/41 --size 499x847" "-a 0:20/41 --size 775x1175"
       "-a 0:20/41 --size 20000x20000" "-a -123456:-0.5/50 --size 333x222" "-a 1e6:1000001/5 --size 640x480"
       "-a 2:5/31 -b 0:1/3 --size 300x900" "-a 1:1.00000000002/11" "-a 0:1e23/5 --size 1024x768"
       "-a 1e18:2e18/5" "-a -1.7e308:1.7e308/5" "-a 0:1e-300/3 --size 500x350" "-a 2.2e-308:3e-308/3"
       "-a 0:7/100 -b 0.3 --decimal-comma --size 1366x768")
for options in "${cases[@]}"; do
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
echo "SVG: ${#cases[@]} plots compared"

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
