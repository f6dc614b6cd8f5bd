#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages for the other tests here, as `make package` builds them (tools/debian_build.sh:
# dpkg-buildpackage over the tree's files), but without running the tests again (nocheck), under
# a umask that lets the group write (as many desktops set: the packages must not follow it) and
# at a SOURCE_DATE_EPOCH of its own, which every date in them must then be.
#   debian_build_test.sh <source folder> <work folder> <SOURCE_DATE_EPOCH>
set -uo pipefail
source=$1
work=$2
epoch=$3
umask 002
if ! DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" SOURCE_DATE_EPOCH=$epoch \
        bash "$source/tools/debian_build.sh" "$work" >"$work.log" 2>&1; then
    tail -n 80 "$work.log"
    echo "FAILED: dpkg-buildpackage (the whole log: $work.log)"
    exit 1
fi
ls -1 "$work"
