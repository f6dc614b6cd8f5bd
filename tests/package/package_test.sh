#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package kvadrel as a user gets it: unpacked into a throw-away root, and the programs,
# the desktop files and the manual pages used from there; lintian finds no tag in it that is not
# overridden with its reason.
#   package_test.sh <folder of the built packages> <source folder> <their SOURCE_DATE_EPOCH>
set -uo pipefail
debs=$1
source=$2
epoch=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../support/checks.sh"

version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
deb=$debs/kvadrel_${version}_amd64.deb
dbgsym=$debs/kvadrel-dbgsym_${version}_amd64.deb
check "dpkg-buildpackage made kvadrel_${version}_amd64.deb and its -dbgsym" test -f "$deb" -a -f "$dbgsym"
[ -f "$deb" ] || exit 1

root=$work/root
dpkg-deb -x "$deb" "$root"
control=$(dpkg-deb -f "$deb")
check "the package's version is debian/changelog's, $version" grep -qx "Version: $version" <<<"$control"
check "it is of the source package kvadrel" test "$(dpkg-deb -f "$deb" Source)" = "" -a "$(dpkg-deb -f "$deb" Package)" = kvadrel
check "its dependencies come from the binaries" grep -q "^Depends:.*libqt6widgets6" <<<"$control"
check "it recommends Qt's own Russian texts, and no more" \
    sh -c 'grep -q "^Recommends:.*qt6-translations-l10n" && ! grep -q "^Depends:.*qt6-translations-l10n"' <<<"$control"
check "it depends on the fonts the programs draw with" grep -qE "^Depends: (.*, )?fonts-liberation2(,|$)" <<<"$control"
# Every package of the source alike.
for package in "$debs"/*.deb; do
    check "$(basename "$package") holds its files as data.tar.xz" \
        test "$(ar t "$package" | tr '\n' ' ')" = "debian-binary control.tar.xz data.tar.xz "
done

# Whoever builds it, whenever: folders 0755, files 0644 or 0755, each stamped with SOURCE_DATE_EPOCH.
listing=$(TZ=UTC dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time)
check "its folders are 0755 and its files 0644 or 0755" \
    test -z "$(grep -vE '^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) ' <<<"$listing")"
stamp=$(date -ud "@$epoch" '+%F %T')
check "everything in it carries SOURCE_DATE_EPOCH's time ($stamp)" test -z "$(grep -vF " $stamp " <<<"$listing")"
for file in usr/bin/kvadrel usr/bin/kvadrel-tab usr/share/man/man1/kvadrel-tab.1.gz usr/share/applications/kvadrel.desktop \
        usr/share/metainfo/example.kvadrel.Kvadrel.metainfo.xml usr/share/man/man1/kvadrel.1.gz \
        usr/share/doc/kvadrel/copyright usr/share/doc/kvadrel/changelog.Debian.gz usr/share/doc/kvadrel/changelog.gz; do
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
check "its copyright file is debian/copyright" cmp "$source/debian/copyright" "$root/usr/share/doc/kvadrel/copyright"
check "its Debian changelog's top entry is this version, for unstable" \
    sh -c "zcat '$root/usr/share/doc/kvadrel/changelog.Debian.gz' | head -n1 | grep -qxF 'kvadrel ($version) unstable; urgency=medium'"
check "its upstream changelog is CHANGELOG.md" sh -c "zcat '$root/usr/share/doc/kvadrel/changelog.gz' | cmp - '$source/CHANGELOG.md'"

# Debian's hardening, nothing of the build machine left in the programs, and no copy of the fonts.
for program in kvadrel kvadrel-tab; do
    binary=$root/usr/bin/$program
    check "$program is PIE, stack-protected, fortified, with RELRO and bind-now" \
        hardening-check --quiet --nocfprotection "$binary"
    check "$program has no RUNPATH" sh -c "! readelf -d '$binary' | grep -qE 'RUNPATH|RPATH'"
    check "$program has no .comment section" sh -c "! readelf -S '$binary' | grep -qF .comment"
    for face in Regular Bold; do
        check "$program carries no copy of Liberation Sans $face" python3 -c '
import sys
font = open(sys.argv[2], "rb").read()
sys.exit(font[:4096] in open(sys.argv[1], "rb").read())' "$binary" "/usr/share/fonts/truetype/liberation2/LiberationSans-$face.ttf"
    done
    # Its symbols in the -dbgsym package, by the build ID the stripped program keeps.
    id=$(readelf -n "$binary" | sed -n 's/^ *Build ID: //p')
    check "$program's debug symbols are in kvadrel-dbgsym (build ID $id)" \
        sh -c "dpkg-deb -c '$dbgsym' | grep -qF './usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug'"
done

check "desktop-file-validate accepts the installed entry" desktop-file-validate "$root/usr/share/applications/kvadrel.desktop"
metainfo=$root/usr/share/metainfo/example.kvadrel.Kvadrel.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1
status=$?
check "appstreamcli --pedantic accepts the installed metainfo, with no warning or error (status $status)" \
    sh -c "test $status = 0 && ! grep -qE '^(W|E):' '$work/appstream.log'"
sed 's/^/  appstreamcli: /' "$work/appstream.log"
check "the metainfo names the developers and provides every program of the package" python3 -c '
import os, sys, xml.etree.ElementTree as tree
component = tree.parse(sys.argv[1]).getroot()
binaries = sorted(b.text for b in component.findall("provides/binary"))
sys.exit(binaries != sorted(os.listdir(sys.argv[2])) or not component.findtext("developer_name"))' \
    "$metainfo" "$root/usr/bin"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    name=$(basename "$page" .1.gz)
    check "man renders $name(1)" sh -c "MANWIDTH=80 man -l '$page' 2>&1 | grep -q '^NAME'"
    check "mandoc finds nothing to warn of in $name(1)" sh -c "zcat '$page' | mandoc -T lint -W warning"
done

# The installed tool, as in a script, drawing with the system's font.
check "the installed kvadrel-tab tells its version" \
    test "$("$root/usr/bin/kvadrel-tab" --version)" = "kvadrel-tab ${version%-*}"
check "the installed kvadrel-tab gives the window's texts with -d 5" \
    test "$(LANG=C.UTF-8 "$root/usr/bin/kvadrel-tab" -a 3 -d 5 | tail -n1)" = "$(printf '3\t0\t0.52255\t0.47639')"
check "the installed kvadrel-tab draws a plot" \
    sh -c "cd '$work' && '$root/usr/bin/kvadrel-tab' -a 0:10/11 --plot plot.png && identify plot.png >/dev/null"

# The installed window, in a private X server: it opens, keeps running until stopped, and has
# nothing to say. The window showing is the event waited for.
. "$source/tools/x_session.sh"
x_session_start || exit 1
trap 'x_session_stop; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime LANG=C.UTF-8 "$root/usr/bin/kvadrel" >"$work/window.log" 2>&1 &
pid=$!
window_shown() { [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ] || ! kill -0 "$pid" 2>/dev/null; }
for _ in $(seq 1200); do window_shown && break; sleep 0.1; done
check "the installed kvadrel opens its window" test -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)"
check "and runs until it is stopped" kill -0 "$pid"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
check "and writes nothing on standard error" test ! -s "$work/window.log"
sed 's/^/  kvadrel: /' "$work/window.log"

check_debian_package "$deb" "$work"
# What a sponsor runs: the upload as a whole, the source package and all four binary ones.
changes=$debs/kvadrel_${version}_amd64.changes
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$changes" >"$work/changes.log" 2>&1
status=$?
check "lintian --pedantic finds no tag in the .changes that is not overridden (exit status $status)" test "$status" = 0
grep -v 'root privileges' "$work/changes.log" | sed 's/^/  lintian: /'

check_summary
