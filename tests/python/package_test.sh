#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# python3-kvadrel as a user gets it: unpacked into a throw-away root and imported from there;
# lintian finds no tag in it that is not overridden, and the main package holds none of the module.
#   package_test.sh <folder of the built packages> <source folder> <python> <their SOURCE_DATE_EPOCH>
set -uo pipefail
debs=$1
source=$2
python=$3
epoch=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../support/checks.sh"

version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
deb=$debs/python3-kvadrel_${version}_amd64.deb
dbgsym=$debs/python3-kvadrel-dbgsym_${version}_amd64.deb
check "dpkg-buildpackage made python3-kvadrel_${version}_amd64.deb and its -dbgsym" test -f "$deb" -a -f "$dbgsym"
[ -f "$deb" ] || exit 1

root=$work/root
dpkg-deb -x "$deb" "$root"
control=$(dpkg-deb -f "$deb")
site=$root/usr/lib/python3/dist-packages
doc=$root/usr/share/doc/python3-kvadrel
check "the package's version is debian/changelog's, $version" grep -qx "Version: $version" <<<"$control"
check "it is of the source package kvadrel" grep -qx "Source: kvadrel" <<<"$control"
depends=$(dpkg-deb -f "$deb" Depends)
for wanted in "python3 (>= 3.11~)" "python3 (<< 3.12)" "python3-numpy (>= 1:1.22.0)" python3-numpy-abi9 "libstdc++6 "; do
    check "it depends on $wanted" grep -qF "$wanted" <<<"$depends"
done
check "it holds the package in dist-packages" sh -c "ls '$site'/kvadrel/_kvadrel.cpython-*.so >/dev/null"
check "it marks the package typed" test -f "$site/kvadrel/py.typed"
for file in usr/lib/python3/dist-packages/kvadrel/__init__.py usr/lib/python3/dist-packages/kvadrel/__init__.pyi \
        usr/share/doc/python3-kvadrel/changelog.Debian.gz; do
    check "it holds /$file" test -s "$root/$file"
done
check "it holds nothing outside /usr" test "$(ls "$root")" = usr
stamp=$(date -ud "@$epoch" '+%F %T')
check "everything in it carries SOURCE_DATE_EPOCH's time ($stamp)" \
    test -z "$(TZ=UTC dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | grep -vF " $stamp ")"
# One copyright file for the whole source: debian/copyright, with nothing of pybind11-dev's own
# (its debian/* and per-header paragraphs), whose licence it names for the code compiled in.
check "its copyright file is debian/copyright" cmp "$source/debian/copyright" "$doc/copyright"
check "which has one Files paragraph, for every file" test "$(grep -c '^Files:' "$doc/copyright")" = 1
check "and names pybind11's licence" grep -qx "License: BSD-3-Clause+CLA" "$doc/copyright"
check "its Debian changelog begins with this version" \
    sh -c "zcat '$doc/changelog.Debian.gz' | head -n1 | grep -qxF 'kvadrel ($version) unstable; urgency=medium'"

# The installed module, from the throw-away root only.
imported=$(cd "$work" && PYTHONPATH=$site "$python" -s -c \
    "import kvadrel; print(kvadrel.__file__); print(kvadrel.__version__); print(kvadrel.calculate('3', '0'))" 2>&1)
check "it imports from the unpacked root" grep -qx "$site/kvadrel/__init__.py" <<<"$imported"
check "the installed module tells its version" grep -qx "${version%-*}" <<<"$imported"
check "the installed module gives the window's texts" grep -qxF "('0,52255', '0,47639')" <<<"$imported"

check_debian_package "$deb" "$work"

check "the main package holds no Python module" \
    sh -c "! dpkg-deb -c '$debs/kvadrel_${version}_amd64.deb' | grep -q '_kvadrel\.cpython\|py\.typed\|python3'"

check_summary
