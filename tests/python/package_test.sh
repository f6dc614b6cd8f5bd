#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# python3-kvadrel as a user gets it: built, unpacked into a throw-away root and imported from
# there; lintian finds no error in it, and the main package holds none of the module.
#   package_test.sh <make_deb.sh of the build> <version> <python> <build folder>
set -uo pipefail
make_deb=$1
version=$2
python=$3
build=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../support/checks.sh"

sh "$make_deb" "$work/out" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
deb=$work/out/python3-kvadrel_${version}_amd64.deb
check "it makes python3-kvadrel_${version}_amd64.deb" test -f "$deb"
[ -f "$deb" ] || exit 1

root=$work/root
dpkg-deb -x "$deb" "$root"
control=$(dpkg-deb -f "$deb")
site=$root/usr/lib/python3/dist-packages
check "the package's version is the project's" grep -qx "Version: $version" <<<"$control"
check "it depends on Python 3.11 and numpy's C ABI" \
    grep -q "^Depends: python3 (>= 3.11~), python3 (<< 3.12), python3-numpy (>= 1:1.22.0), python3-numpy-abi9, " <<<"$control"
check "its libraries come from the binary" grep -q "^Depends:.*libstdc++6" <<<"$control"
check "it holds the package in dist-packages" sh -c "ls '$site'/kvadrel/_kvadrel.cpython-*.so >/dev/null"
check "it marks the package typed" test -f "$site/kvadrel/py.typed"
for file in usr/lib/python3/dist-packages/kvadrel/__init__.py usr/lib/python3/dist-packages/kvadrel/__init__.pyi \
        usr/share/doc/python3-kvadrel/copyright \
        usr/share/doc/python3-kvadrel/changelog.gz; do
    check "it holds /$file" test -s "$root/$file"
done
check "its copyright file gives the MIT licence" grep -q "^License: Expat" "$root/usr/share/doc/python3-kvadrel/copyright"
check "it holds nothing outside /usr" test "$(ls "$root")" = usr

# The installed module, from the throw-away root only.
imported=$(cd "$work" && PYTHONPATH=$site "$python" -s -c \
    "import kvadrel; print(kvadrel.__file__); print(kvadrel.__version__); print(kvadrel.calculate('3', '0'))" 2>&1)
check "it imports from the unpacked root" grep -qx "$site/kvadrel/__init__.py" <<<"$imported"
check "the installed module tells its version" grep -qx "$version" <<<"$imported"
check "the installed module gives the window's texts" grep -qxF "('0,52255', '0,47639')" <<<"$imported"

check_debian_package "$deb" "$work"

# CPack installs the whole project for the main package, which must leave the module to this one.
if cpack --config "$build/CPackConfig.cmake" -B "$work/main" >"$work/cpack.log" 2>&1; then
    check "the main package holds no Python module" \
        sh -c "! dpkg-deb -c '$work'/main/kvadrel_*_amd64.deb | grep -q '_kvadrel\.cpython\|py\.typed'"
else
    cat "$work/cpack.log"
    check "cpack makes the main package" false
fi

check_summary
