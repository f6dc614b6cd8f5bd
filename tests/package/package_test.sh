#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a user gets it: built, unpacked into a throw-away root, and the programs,
# the desktop files and the manual pages used from there; lintian finds no tag in it that is not
# overridden with its reason.
#   package_test.sh <build folder> <version> <source folder> <SOURCE_DATE_EPOCH>
set -uo pipefail
build=$1
version=$2
source=$3
epoch=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../support/checks.sh"

# A umask that lets the group write, as many desktops set: the package must not follow it.
umask 002
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$work/out/kvadrel_${version}_amd64.deb
check "cpack made kvadrel_${version}_amd64.deb" test -f "$deb"
[ -f "$deb" ] || exit 1

root=$work/root
dpkg-deb -x "$deb" "$root"
control=$(dpkg-deb -f "$deb")
check "the package's version is the project's" grep -qx "Version: $version" <<<"$control"
check "its dependencies come from the binaries" grep -q "^Depends:.*libqt6widgets6" <<<"$control"
check "it depends on Qt's own Russian texts" grep -q "^Depends:.*qt6-translations-l10n" <<<"$control"

# Whoever builds it, whenever: folders 0755, files 0644 or 0755, each stamped with the release.
listing=$(TZ=UTC dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time)
check "its folders are 0755 and its files 0644 or 0755" \
    test -z "$(grep -vE '^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) ' <<<"$listing")"
stamp=$(date -ud "@$epoch" '+%F %T')
check "everything in it carries the release's time ($stamp)" test -z "$(grep -vF " $stamp " <<<"$listing")"
for file in usr/bin/kvadrel usr/bin/kvadrel-tab usr/share/man/man1/kvadrel-tab.1.gz usr/share/applications/kvadrel.desktop usr/share/metainfo/example.kvadrel.Kvadrel.metainfo.xml \
        usr/share/man/man1/kvadrel.1.gz \
        usr/share/doc/kvadrel/copyright usr/share/doc/kvadrel/changelog.gz; do
    check "it holds /$file" test -s "$root/$file"
done
# The menus' and software centres' icon at every size they ask for, each of its folder's size, and
# as SVG.
for size in 16 24 32 48 64 128 256; do
    icon=usr/share/icons/hicolor/${size}x$size/apps/kvadrel.png
    check "it holds /$icon, ${size} x $size ($(identify -format '%m %wx%h' "$root/$icon" 2>&1))" \
        test "$(identify -format '%m %wx%h' "$root/$icon" 2>&1)" = "PNG ${size}x$size"
done
svg=usr/share/icons/hicolor/scalable/apps/kvadrel.svg
check "it holds /$svg, an SVG picture" python3 -c '
import sys, xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
sys.exit(root.tag != "{http://www.w3.org/2000/svg}svg" or not root.get("viewBox") or not root.findall(".//{*}path"))' "$root/$svg"
check "the copyright file names the built-in font's licence" grep -q "SIL-OFL-1.1" "$root/usr/share/doc/kvadrel/copyright"
check "the changelog's top entry is this version, for bookworm" \
    sh -c "zcat '$root/usr/share/doc/kvadrel/changelog.gz' | head -n1 | grep -qF 'kvadrel ($version) bookworm;'"
# The copyright file's Expat text is LICENSE's, word for word.
awk '$0 == "License: Expat" { text = 1; next } text && /^ / { print ($0 == " .") ? "" : substr($0, 2); next } { text = 0 }' \
    "$root/usr/share/doc/kvadrel/copyright" >"$work/expat.txt"
sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" >"$work/license.txt"
check "the copyright file grants LICENSE's licence in LICENSE's words" \
    sh -c "test -s '$work/license.txt' && cmp '$work/license.txt' '$work/expat.txt'"
check "the copyright file names LICENSE's copyright holder" \
    grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" "$root/usr/share/doc/kvadrel/copyright"

# Debian's hardening, and nothing of the build machine left in the programs.
for program in kvadrel kvadrel-tab; do
    check "$program is PIE, stack-protected, fortified, with RELRO and bind-now" \
        hardening-check --quiet --nocfprotection "$root/usr/bin/$program"
    check "$program has no RUNPATH" sh -c "! readelf -d '$root/usr/bin/$program' | grep -qE 'RUNPATH|RPATH'"
    check "$program has no .comment section" sh -c "! readelf -S '$root/usr/bin/$program' | grep -qF .comment"
done

check "desktop-file-validate accepts the installed entry" desktop-file-validate "$root/usr/share/applications/kvadrel.desktop"
check "appstreamcli accepts the installed metainfo" \
    appstreamcli validate --no-net "$root/usr/share/metainfo/example.kvadrel.Kvadrel.metainfo.xml"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    name=$(basename "$page" .1.gz)
    check "man renders $name(1)" sh -c "MANWIDTH=80 man -l '$page' 2>&1 | grep -q '^NAME'"
done

# The installed tool, as in a script.
check "the installed kvadrel-tab tells its version" test "$("$root/usr/bin/kvadrel-tab" --version)" = "kvadrel-tab $version"
check "the installed kvadrel-tab gives the window's texts with -d 5" \
    test "$(LANG=C.UTF-8 "$root/usr/bin/kvadrel-tab" -a 3 -d 5 | tail -n1)" = "$(printf '3\t0\t0.52255\t0.47639')"

# The installed window, on Qt's offscreen platform: it starts and keeps running until stopped.
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work LANG=C.UTF-8 "$root/usr/bin/kvadrel" >"$work/window.log" 2>&1 &
pid=$!
sleep 2
check "the installed kvadrel starts and runs" kill -0 "$pid"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

check_debian_package "$deb" "$work"

check_summary
