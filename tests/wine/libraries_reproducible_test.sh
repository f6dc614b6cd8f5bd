#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# GMP and MPFR, which every tree of a checkout copies from one build per processor, are the same
# bytes built again in another folder, later, under another umask and time zone: with
# windows_reproducible, which builds the programs again around this tree's copy, everything
# shipped is shown to build to the same bytes elsewhere.
#   libraries_reproducible_test.sh <mingw_mpfr.sh> <sources folder> <triplet> <C compiler>
#                                  <this tree's prefix> <folder for the second build>
set -uo pipefail
script=$1
sources=$2
triplet=$3
cc=$4
prefix=$5
other=$6
. "$(dirname "$0")/../support/checks.sh"

rm -rf "$other"
mkdir -p "$other"
(
    umask 002
    export TZ=Asia/Tokyo
    bash "$script" gmp "$sources" "$triplet" "$cc" "$other/gmp" "$other/prefix" "$(nproc)" &&
        bash "$script" mpfr "$sources" "$triplet" "$cc" "$other/mpfr" "$other/prefix" "$(nproc)"
) >"$other.log" 2>&1
status=$?
check "GMP and MPFR build again in $other (status $status)" test "$status" = 0
[ "$status" = 0 ] || tail -n 30 "$other.log"
check "their headers, libraries and licence texts are this tree's, byte for byte" \
    bash "$script" same "$prefix" "$other/prefix"
if [ "$failed" = 0 ]; then
    rm -rf "$other" "$other.log"
fi
check_summary
