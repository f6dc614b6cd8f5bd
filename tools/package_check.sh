#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Proof that the source package is complete: for each architecture it is built twice, by sbuild
# in unshare mode, in a clean bookworm chroot of that architecture that has nothing but
# build-essential and the Build-Depends; both builds must give the same bytes. lintian --pedantic
# then checks the .changes (source and binaries), piuparts installs, removes and purges both
# packages in a minimal bookworm, and autopkgtest runs debian/tests against them there (its
# unshare back end, over the same minimal tarball).
#   package_check.sh <work folder> [architecture...]     (amd64 and i386 unless named)
# debian/changelog names unstable, where a new package is uploaded; the builds are for bookworm,
# which this project's machines run: sbuild is told the distribution (--dist=bookworm, and the
# .changes says bookworm), and the source package is the one an upload carries.
# The chroots' tarballs are made once with mmdebstrap and kept in $KVADREL_CHROOT_CACHE (by
# default ~/.cache/kvadrel); delete them there to have them made afresh. piuparts needs root,
# through sudo where this is not root; without either it is left out, and the check says so.
set -euo pipefail
work=$(realpath -m "$1")
shift
arches=("$@")
[ "${#arches[@]}" -gt 0 ] || arches=(amd64 i386)
here=$(cd "$(dirname "$0")" && pwd)
cache=${KVADREL_CHROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kvadrel}
mirror=${KVADREL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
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

# The chroots: bookworm-<arch>-buildd.tar for sbuild, bookworm-<arch>-minbase.tar.gz for piuparts
# and autopkgtest. Its name's ending tells mmdebstrap the tarball's compression; it is complete once
# renamed.
for arch in "${arches[@]}"; do
    for chroot in "$cache/bookworm-$arch-buildd.tar" "$cache/bookworm-$arch-minbase.tar.gz"; do
        [ -s "$chroot" ] && continue
        case $chroot in
            *buildd*) variant=(--variant=buildd) ;;
            *) variant=(--variant=minbase) ;;
        esac
        say "making $chroot (once; it is kept)"
        partial=$(dirname "$chroot")/partial-$(basename "$chroot")
        mmdebstrap "${variant[@]}" --mode=unshare --architectures="$arch" bookworm "$partial" "$mirror" \
            >"$work/mmdebstrap.log" 2>&1 || { cat "$work/mmdebstrap.log"; rm -f "$partial"; exit 1; }
        mv "$partial" "$chroot"
    done
done

say "the source package"
bash "$here/debian_build.sh" "$work/source" -S -d >"$work/source.log" 2>&1 || { cat "$work/source.log"; exit 1; }
dsc=$(ls "$work"/source/kvadrel_*.dsc)

# piuparts needs root.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        as_root=(sudo -n)
    else
        echo "package-check: piuparts needs root, and this is neither root nor allowed sudo: left out"
        piuparts_skipped=1
    fi
fi
# Two builds that differ in their folder and their number of jobs: parallel=N of
# DEB_BUILD_OPTIONS, or every core, and half as many.
all_jobs=$(sed -n 's/.*\bparallel=\([0-9]*\).*/\1/p' <<<"${DEB_BUILD_OPTIONS:-}")
all_jobs=${all_jobs:-$(nproc)}
for arch in "${arches[@]}"; do
    start=$(date +%s)
    build_chroot=$cache/bookworm-$arch-buildd.tar
    test_chroot=$cache/bookworm-$arch-minbase.tar.gz
    jobs=$all_jobs
    for build in 1 2; do
        out=$work/$arch/build-$build
        mkdir -p "$out"
        [ "$build" = 2 ] && jobs=$(((jobs + 1) / 2))
        say "$arch: build $build in the clean chroot (/build/path-$build/kvadrel, $jobs jobs)"
        if ! sbuild --chroot-mode=unshare --chroot="$build_chroot" --dist=bookworm --arch="$arch" --no-run-lintian \
                --no-run-piuparts --no-run-autopkgtest --no-apt-upgrade --no-apt-distupgrade \
                --build-path="/build/path-$build/kvadrel" --jobs="$jobs" --build-dir="$out" \
                --extra-repository="deb $mirror bookworm main" "$dsc" >"$work/$arch/sbuild-$build.log" 2>&1; then
            tail -n 60 "$work/$arch/sbuild-$build.log"
            fail "$arch: sbuild build $build (log: $work/$arch/sbuild-$build.log)"
            continue 2
        fi
    done
    say "$arch: built twice in $(($(date +%s) - start)) s; the same bytes"
    (cd "$work/$arch/build-1" && sha256sum -- *.deb) >"$work/$arch/sums-1"
    (cd "$work/$arch/build-2" && sha256sum -- *.deb) >"$work/$arch/sums-2"
    cat "$work/$arch/sums-1"
    if [ "$(wc -l <"$work/$arch/sums-1")" -lt 4 ] || ! cmp -s "$work/$arch/sums-1" "$work/$arch/sums-2"; then
        diff "$work/$arch/sums-1" "$work/$arch/sums-2" || true
        fail "$arch: the two builds differ (see diffoscope on the .debs)"
    fi

    say "$arch: lintian --pedantic --display-experimental on the .changes: the source package's and the binary packages'"
    changes=("$work"/source/kvadrel_*_source.changes "$work/$arch"/build-1/kvadrel_*_"$arch".changes)
    status=0
    lintian --pedantic --display-info --display-experimental --fail-on error,warning,info,pedantic,experimental \
        "${changes[@]}" \
        >"$work/$arch/lintian.log" 2>&1 || status=$?
    grep -v 'root privileges' "$work/$arch/lintian.log" || true
    if [ "$status" = 0 ]; then
        echo "lintian: no tag that is not overridden"
    else
        fail "$arch: lintian (status $status)"
    fi

    debs=("$work/$arch"/build-1/kvadrel_*_"$arch".deb "$work/$arch"/build-1/python3-kvadrel_*_"$arch".deb)
    say "$arch: piuparts: both packages installed, removed and purged"
    if [ -z "${piuparts_skipped:-}" ]; then
        if ! "${as_root[@]}" piuparts --basetgz="$test_chroot" --distribution=bookworm --mirror="$mirror" \
                --arch="$arch" --tmpdir="$work" "${debs[@]}" >"$work/$arch/piuparts.log" 2>&1; then
            tail -n 60 "$work/$arch/piuparts.log"
            fail "$arch: piuparts (log: $work/$arch/piuparts.log)"
        else
            grep -E '^.{0,20}(PASS|FAIL)' "$work/$arch/piuparts.log" | tail -n 3
        fi
    fi

    say "$arch: autopkgtest (debian/tests) against the packages, in a minimal bookworm"
    status=0
    # The minimal tarball has no package lists: apt reads them first.
    autopkgtest --output-dir="$work/$arch/autopkgtest" --no-built-binaries --setup-commands="apt-get update" \
            "${debs[@]}" "$dsc" -- \
        unshare --arch="$arch" --release=bookworm --tarball="$test_chroot" >"$work/$arch/autopkgtest.log" 2>&1 ||
        status=$?
    sed -n '/@@@@ summary/,$p' "$work/$arch/autopkgtest.log"
    if [ "$status" != 0 ]; then
        tail -n 40 "$work/$arch/autopkgtest.log"
        fail "$arch: autopkgtest (status $status; log: $work/$arch/autopkgtest.log)"
    fi
    say "$arch: $(($(date +%s) - start)) s in all"
done

if [ "$failed" = 0 ]; then
    say "passed: the packages are in $work/<architecture>/build-1"
fi
exit "$failed"
