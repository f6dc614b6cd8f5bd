#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Proof that the source package is complete: it is built twice, by sbuild in unshare mode, in a
# clean bookworm chroot that has nothing but build-essential and the Build-Depends; both builds
# must give the same bytes. lintian --pedantic then checks the .changes (source and binaries) and
# piuparts installs, removes and purges both packages in a minimal bookworm.
#   package_check.sh <work folder>
# The chroots' tarballs are made once with mmdebstrap and kept in $KVADREL_CHROOT_CACHE (by
# default ~/.cache/kvadrel); delete them there to have them made afresh. piuparts needs root,
# through sudo where this is not root; without either it is left out, and the check says so.
set -euo pipefail
work=$(realpath -m "$1")
here=$(cd "$(dirname "$0")" && pwd)
cache=${KVADREL_CHROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kvadrel}
mirror=${KVADREL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
build_chroot=$cache/bookworm-amd64-buildd.tar
piuparts_chroot=$cache/bookworm-amd64-minbase.tar.gz
user=$(id -un)
if ! grep -q "^$user:" /etc/subuid 2>/dev/null || ! grep -q "^$user:" /etc/subgid 2>/dev/null; then
    echo "package-check: sbuild's unshare mode needs subordinate ids for $user in /etc/subuid and /etc/subgid;" >&2
    echo "  as root: usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $user" >&2
    exit 1
fi
mkdir -p "$cache"
rm -rf "$work"
mkdir -p "$work"

say() { echo "== package-check: $*"; }
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

for chroot in "$build_chroot" "$piuparts_chroot"; do
    [ -s "$chroot" ] && continue
    case $chroot in
        *buildd*) variant=(--variant=buildd) ;;
        *) variant=(--variant=minbase) ;;
    esac
    say "making $chroot (once; it is kept)"
    # Its name's ending tells mmdebstrap the tarball's compression; it is complete once renamed.
    partial=$(dirname "$chroot")/partial-$(basename "$chroot")
    mmdebstrap "${variant[@]}" --mode=unshare bookworm "$partial" "$mirror" >"$work/mmdebstrap.log" 2>&1 ||
        { cat "$work/mmdebstrap.log"; rm -f "$partial"; exit 1; }
    mv "$partial" "$chroot"
done

say "the source package"
bash "$here/debian_build.sh" "$work/source" -S -d >"$work/source.log" 2>&1 || { cat "$work/source.log"; exit 1; }
dsc=$(ls "$work"/source/kvadrel_*.dsc)

# Two builds that differ in their folder and their number of jobs: parallel=N of
# DEB_BUILD_OPTIONS, or every core, and half as many.
jobs=$(sed -n 's/.*\bparallel=\([0-9]*\).*/\1/p' <<<"${DEB_BUILD_OPTIONS:-}")
jobs=${jobs:-$(nproc)}
for build in 1 2; do
    out=$work/build-$build
    mkdir -p "$out"
    [ "$build" = 2 ] && jobs=$(((jobs + 1) / 2))
    say "build $build in the clean chroot (/build/path-$build/kvadrel, $jobs jobs)"
    if ! sbuild --chroot-mode=unshare --chroot="$build_chroot" --dist=bookworm --arch=amd64 --no-run-lintian \
            --no-run-piuparts --no-run-autopkgtest --no-apt-upgrade --no-apt-distupgrade \
            --build-path="/build/path-$build/kvadrel" --jobs="$jobs" --build-dir="$out" \
            --extra-repository="deb $mirror bookworm main" "$dsc" >"$work/sbuild-$build.log" 2>&1; then
        tail -n 60 "$work/sbuild-$build.log"
        fail "sbuild build $build (log: $work/sbuild-$build.log)"
        exit 1
    fi
done

say "the same bytes"
(cd "$work/build-1" && sha256sum -- *.deb) >"$work/sums-1"
(cd "$work/build-2" && sha256sum -- *.deb) >"$work/sums-2"
cat "$work/sums-1"
if [ "$(wc -l <"$work/sums-1")" -lt 4 ] || ! cmp -s "$work/sums-1" "$work/sums-2"; then
    diff "$work/sums-1" "$work/sums-2" || true
    fail "the two builds differ (see diffoscope on the .debs)"
fi

say "lintian --pedantic on the .changes: the source package's and the binary packages'"
changes=("$work"/source/kvadrel_*_source.changes "$work"/build-1/kvadrel_*_amd64.changes)
status=0
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "${changes[@]}" >"$work/lintian.log" 2>&1 ||
    status=$?
grep -v 'root privileges' "$work/lintian.log" || true
if [ "$status" = 0 ]; then
    echo "lintian: no tag that is not overridden"
else
    fail "lintian (status $status)"
fi

say "piuparts: both packages installed, removed and purged"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        as_root=(sudo -n)
    else
        echo "package-check: piuparts needs root, and this is neither root nor allowed sudo: left out"
        piuparts_skipped=1
    fi
fi
if [ -z "${piuparts_skipped:-}" ]; then
    debs=("$work"/build-1/kvadrel_*_amd64.deb "$work"/build-1/python3-kvadrel_*_amd64.deb)
    if ! "${as_root[@]}" piuparts --basetgz="$piuparts_chroot" --distribution=bookworm --mirror="$mirror" \
            --tmpdir="$work" "${debs[@]}" >"$work/piuparts.log" 2>&1; then
        tail -n 60 "$work/piuparts.log"
        fail "piuparts (log: $work/piuparts.log)"
    else
        grep -E '^.{0,20}(PASS|FAIL)' "$work/piuparts.log" | tail -n 3
    fi
fi

if [ "$failed" = 0 ]; then
    say "passed: the packages are in $work/build-1"
fi
exit "$failed"
