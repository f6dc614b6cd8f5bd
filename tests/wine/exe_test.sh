#!/usr/bin/env bash
# kvadrel.exe as it is shipped: one file that needs no DLL beside it (it imports only Windows' own),
# and whose version resource carries the project's version.
#   exe_test.sh <objdump> <kvadrel.exe> <version>
set -uo pipefail
objdump=$1
exe=$2
version=$3
failed=0

imports=$("$objdump" -p "$exe" | awk '/DLL Name:/ { print tolower($3) }' | sort -u)
# GDI+ (gdiplus.dll, kvadrel-tab's PNG renderer) is part of every Windows since XP.
system="advapi32.dll comctl32.dll comdlg32.dll gdi32.dll gdiplus.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll user32.dll windowscodecs.dll"
for dll in $imports; do
    if [[ " $system " != *" $dll "* ]]; then
        echo "FAILED: kvadrel.exe needs $dll beside it"
        failed=1
    fi
done
echo "imports: $(echo $imports)"

# The resource's strings are UTF-16: each name is followed by its value.
strings=$(strings -el "$exe")
for name in FileVersion ProductVersion; do
    value=$(grep -A1 -x "$name" <<<"$strings" | sed -n 2p)
    if [ "$value" = "$version" ]; then
        echo "ok: $name is $value"
    else
        echo "FAILED: $name is '$value', the project's version is $version"
        failed=1
    fi
done
[ "$failed" -eq 0 ]
