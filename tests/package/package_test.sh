#!/usr/bin/env bash
# The Debian package as a user gets it: built, unpacked into a throw-away root, and the programs,
# the desktop files and the manual pages used from there; lintian finds no error in it.
#   package_test.sh <build folder> <version>
set -uo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../support/checks.sh"

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$work/out/kvadrel_${version}_amd64.deb
check "cpack made kvadrel_${version}_amd64.deb" test -f "$deb"
[ -f "$deb" ] || exit 1

root=$work/root
dpkg-deb -x "$deb" "$root"
control=$(dpkg-deb -f "$deb")
check "the package's version is the project's" grep -qx "Version: $version" <<<"$control"
check "its dependencies come from the binaries" grep -q "^Depends:.*libqt6widgets6" <<<"$control"
for file in usr/bin/kvadrel usr/bin/kvadrel-tab usr/share/man/man1/kvadrel-tab.1.gz usr/share/applications/kvadrel.desktop usr/share/metainfo/example.kvadrel.Kvadrel.metainfo.xml \
        usr/share/icons/hicolor/32x32/apps/kvadrel.png usr/share/man/man1/kvadrel.1.gz \
        usr/share/doc/kvadrel/copyright usr/share/doc/kvadrel/changelog.gz; do
    check "it holds /$file" test -s "$root/$file"
done
check "the copyright file names the built-in font's licence" grep -q "SIL-OFL-1.1" "$root/usr/share/doc/kvadrel/copyright"
check "the changelog's top entry is this version" sh -c "zcat '$root/usr/share/doc/kvadrel/changelog.gz' | head -n1 | grep -qF 'kvadrel ($version)'"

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
