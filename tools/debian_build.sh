#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The source package and, from it, both binary packages, as Debian builds them: the orig tarball
# is the tree's committed files (git archive, debian/ left out), debian/ is added beside it, and
# dpkg-buildpackage builds everything in a folder of its own, whose parent receives the .dsc, the
# tarballs, the .debs (the -dbgsym ones too), the .buildinfo and the .changes.
#   debian_build.sh <work folder> [--unpack-only] [dpkg-buildpackage options...]
#   debian_build.sh --orig-only <folder>    only writes the orig tarball there, as into .. before
#                                           dpkg-buildpackage runs in the tree itself
# Uncommitted changes to tracked files are built too, from a tree git writes for the purpose,
# whose tarball differs from build to build; untracked files are left out.
# DEB_BUILD_OPTIONS and SOURCE_DATE_EPOCH pass through; without a parallel= in the first, every
# core builds.
set -euo pipefail
orig_only=false
if [ "${1:-}" = --orig-only ]; then
    orig_only=true
    shift
fi
work=$(realpath -m "$1")
shift
unpack_only=false
if [ "${1:-}" = --unpack-only ]; then
    unpack_only=true
    shift
fi
cd "$(dirname "$0")/.."
top=$(git rev-parse --show-toplevel 2>/dev/null) || {
    echo "debian_build: the orig tarball is made with git archive, and $(pwd) is not a git checkout" >&2
    exit 1
}
cd "$top"

version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
# Without touching the index (or its lock, which another git may hold meanwhile).
tree=HEAD
if [ -n "$(git --no-optional-locks status --porcelain --untracked-files=no)" ]; then
    index=$(mktemp)
    trap 'rm -f "$index"' EXIT
    cp "$(git rev-parse --git-path index)" "$index"
    GIT_INDEX_FILE=$index git add -u
    tree=$(GIT_INDEX_FILE=$index git write-tree)
    echo "debian_build: building the uncommitted changes too; the orig tarball is not the commit's"
fi
untracked=$(git ls-files --others --exclude-standard | head -n 5 | tr '\n' ' ')
[ -z "$untracked" ] || echo "debian_build: untracked files are left out: $untracked"

$orig_only || rm -rf "$work"
mkdir -p "$work"
orig=$work/kvadrel_$upstream.orig.tar.xz
git archive --format=tar --prefix="kvadrel-$upstream/" "$tree" -- . ':(exclude)debian' | xz -6 >"$orig"
$orig_only && exit 0
tar -xf "$orig" -C "$work"
source=$work/kvadrel-$upstream
git archive --format=tar "$tree" -- debian | tar -x -C "$source"
$unpack_only && exit 0

options=(-us -uc)
case " ${DEB_BUILD_OPTIONS:-} " in
    *" parallel="*) ;;
    *) options+=("-J$(nproc)") ;;
esac
cd "$source"
dpkg-buildpackage "${options[@]}" "$@"
