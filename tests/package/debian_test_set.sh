#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The tests that Debian's build runs (debian/rules' test_set), in this build tree, as a clean build
# chroot runs them: an environment of nothing but PATH, HOME, LC_ALL=C.UTF-8 and the LOCPATH where
# the build makes its Russian and American locales, no display, and none of the system's own
# generated locales (their archive is hidden in a mount namespace of the test's own). A test that
# drops LOCPATH, or needs a display, Wine or the developers' tools, fails here as it would there.
#   debian_test_set.sh <source folder> <build folder> <work folder>
set -euo pipefail
source=$1
build=$2
work=$3
rm -rf "$work"
mkdir -p "$work/home" "$work/locales"
test_set=$(sed -n 's/^test_set = //p' "$source/debian/rules")
[ -n "$test_set" ] || { echo "FAILED: debian/rules names no test_set"; exit 1; }
for locale in ru_RU en_US; do localedef -i "$locale" -f UTF-8 "$work/locales/$locale.UTF-8"; done

# As root a mount namespace is enough; any other user maps to root in a user namespace first, to
# mount, and the tests then run in a user namespace within it as that user again: as namespace
# root they would take themselves for root, and chown to ids the namespace does not map.
namespace=(unshare --mount)
as_user=()
if [ "$(id -u)" != 0 ]; then
    namespace=(unshare --map-root-user --mount)
    as_user=(unshare --map-user="$(id -u)" --map-group="$(id -g)")
fi
if ! "${namespace[@]}" true 2>/dev/null; then
    echo "debian_test_set: no mount namespace can be made here (${namespace[*]}), so the system's locales cannot be hidden"
    exit 77
fi
archive=/usr/lib/locale/locale-archive
jobs=$(nproc)
jobs=$((jobs < 4 ? jobs : 4))
# shellcheck disable=SC2016
"${namespace[@]}" bash -c '
    set -e
    archive=$1 build=$2 work=$3 jobs=$4 test_set=$5
    shift 5
    if [ -e "$archive" ]; then mount --bind /dev/null "$archive"; fi
    cd "$build"
    as_user=("$@")
    eval "set -- $test_set"
    exec "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work/home" LOCPATH="$work/locales" LC_ALL=C.UTF-8 \
        ctest --output-on-failure --no-tests=error -j"$jobs" "$@"
' debian_test_set "$archive" "$build" "$work" "$jobs" "$test_set" "${as_user[@]}"
