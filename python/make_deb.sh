#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds python3-kvadrel, the module's Debian package: the module and its stubs in Debian's
# dist-packages, the copyright file and the changelog. The libraries it needs come from
# dpkg-shlibdeps, as for the main package; file dates are the release's, so that a rebuild
# gives the same bytes.
#   make_deb.sh <output folder> <package folder> <copyright> <changelog.gz> <version> <maintainer> <home page> <date>
#               <Python version the module is built for, 3.11>
set -euo pipefail
out=$1 package_dir=$2 copyright=$3 changelog=$4 version=$5 maintainer=$6 homepage=$7 date=$8 python=$9
next_python=${python%.*}.$((${python#*.} + 1))
package=python3-kvadrel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
site=$root/usr/lib/python3/dist-packages
doc=$root/usr/share/doc/$package
install -d "$site" "$doc" "$root/DEBIAN"
install -d "$site/kvadrel"
install -m 644 "$package_dir"/__init__.py "$package_dir"/__init__.pyi "$package_dir"/py.typed "$package_dir"/_kvadrel.cpython-*.so \
    "$site/kvadrel/"
installed=$(echo "$site"/kvadrel/_kvadrel.cpython-*.so)
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$installed"
install -m 644 "$copyright" "$doc/copyright"
install -m 644 "$changelog" "$doc/changelog.gz"

# dpkg-shlibdeps reads the package's name from a debian/control.
mkdir "$work/debian"
printf 'Source: kvadrel\n\nPackage: %s\nArchitecture: any\n' "$package" >"$work/debian/control"
shlibs=$(cd "$work" && dpkg-shlibdeps -O "$installed" | sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || { echo "make_deb.sh: dpkg-shlibdeps found no library" >&2; exit 1; }

# The module uses numpy's C API, so it needs numpy's C ABI and the first
# numpy of its API version, as dh_numpy3 writes them.
numpy_versions=/usr/share/numpy3/versions
numpy_abi=$(sed -n 's/^abi //p' "$numpy_versions")
numpy_min=$(sed -n 's/^api-min-version //p' "$numpy_versions")
[ -n "$numpy_abi" ] && [ -n "$numpy_min" ] || { echo "make_deb.sh: no numpy ABI in $numpy_versions" >&2; exit 1; }

cat >"$root/DEBIAN/control" <<CONTROL
Package: $package
Version: $version
Architecture: $(dpkg --print-architecture)
Maintainer: $maintainer
Installed-Size: $(du -sk "$root/usr" | cut -f1)
Depends: python3 (>= $python~), python3 (<< $next_python), python3-numpy (>= $numpy_min), python3-numpy-abi$numpy_abi, $shlibs
Section: python
Priority: optional
Homepage: $homepage
Description: RMS values of two integrand functions over one period (Python 3)
 The Python 3 module kvadrel computes Kvadrel's R1 and R2 for parameters
 alpha and beta, the root-mean-square values of cos^2(x) sin^2(alpha sin(x)
 + beta) and cos^2(x) cos^2(alpha sin(x) + beta) over one period, by the
 midpoint rule with 10000 nodes in 80-bit x87 extended precision: the same
 bits as the window and kvadrel-tab.
 .
 It takes and gives numpy.longdouble scalars and arrays, broadcast as numpy
 broadcasts, spreads large arrays over every core, and reads and writes the
 window's number texts.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

epoch=$(date -ud "$date" +%s)
find "$root" -exec touch -h -d "@$epoch" {} +
mkdir -p "$out"
SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz --build "$root" \
    "$out/${package}_${version}_$(dpkg --print-architecture).deb" >/dev/null
