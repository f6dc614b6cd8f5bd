#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kvadrel.exe and kvadrel-tab.exe as they are shipped: one file that needs no DLL beside it (it
# imports only Windows' own), whose version resource carries the project's version and licence,
# whose manifest has it run with the user's own rights (asInvoker, so without UAC's
# virtualization), and whose icons hold an image for every size Windows asks for, the 32 x 32 one
# being the 16-colour picture.
#   exe_test.sh <objdump> <kvadrel.exe> <version> <LICENSE> <resources folder>
set -uo pipefail
objdump=$1
exe=$2
version=$3
license=$4
resources=$5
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
# The window loads COM and the picture decoder once it is on the screen: imported, Windows
# would load them, and the libraries they need, before the program starts. (kvadrel-tab's GDI+
# needs COM's streams, and has no window to show.)
if [ "$(basename "$exe")" = kvadrel.exe ]; then
    for dll in ole32.dll windowscodecs.dll; do
        if [[ " $(echo $imports) " == *" $dll "* ]]; then
            echo "FAILED: kvadrel.exe imports $dll, which delays its window"
            failed=1
        fi
    done
fi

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
copyright="$(grep -m1 '^Copyright ' "$license"). MIT License."
value=$(grep -A1 -x LegalCopyright <<<"$strings" | sed -n 2p)
if [ "$value" = "$copyright" ]; then
    echo "ok: LegalCopyright is $value"
else
    echo "FAILED: LegalCopyright is '$value', not '$copyright'"
    failed=1
fi

# The manifest: the resource's XML, which no other part of the file holds.
level=$(python3 - "$exe" <<'EOF'
import re, sys, xml.etree.ElementTree as tree
found = re.findall(rb"<assembly\b.*?</assembly>", open(sys.argv[1], "rb").read(), re.S)
if len(found) == 1:
    for element in tree.fromstring(found[0]).iter("{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel"):
        print(element.get("level"), element.get("uiAccess"))
EOF
)
if [ "$level" = "asInvoker false" ]; then
    echo "ok: its manifest asks for the user's own rights (asInvoker)"
else
    echo "FAILED: its manifest asks for '$level', not asInvoker without uiAccess"
    failed=1
fi

# The icon files the resource compiler builds in: each image's size, and the 32 x 32 one's pixels.
for icon in kvadrel window_icon; do
    sizes=$(identify -format '%wx%h ' "$resources/$icon.ico" 2>/dev/null)
    if [ "$sizes" = "16x16 24x24 32x32 48x48 64x64 256x256 " ]; then
        echo "ok: $icon.ico holds $sizes"
    else
        echo "FAILED: $icon.ico holds '$sizes', not 16, 24, 32, 48, 64 and 256 px"
        failed=1
    fi
    if [ "$(convert "$resources/$icon.ico[2]" -depth 8 rgba:- | md5sum)" = \
         "$(convert "$resources/$icon.png" -alpha on -depth 8 rgba:- | md5sum)" ] &&
       [ "$(convert "$resources/$icon.png" -format %k info:)" -le 16 ]; then
        echo "ok: $icon.ico's 32 x 32 image is $icon.png, of at most 16 colours"
    else
        echo "FAILED: $icon.ico's 32 x 32 image is not $icon.png, or has more than 16 colours"
        failed=1
    fi
done
[ "$failed" -eq 0 ]
