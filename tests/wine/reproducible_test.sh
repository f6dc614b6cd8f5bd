#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows artefacts are the same bytes whoever builds them, wherever and whenever: a second
# build of these sources, configured alike in another folder, later, under another umask and time
# zone, gives the same exes, zip and installer as this tree. Each carries the release's time where
# it keeps one (the exes' PE header, the zip's entries, the installer's summary and the files in
# its cabinet), and installers of other content (another version, the other processor) have other
# package codes.
#   reproducible_test.sh <source folder> <this tree> <toolchain file> <build type> <KVADREL_BUILD_TAB>
#                        <time stamp> <objdump> <folder for the second build> <later installer>
#                        <other installer> <GMP's and MPFR's sources folder> <file in the tree>...
set -uo pipefail
source=$1
tree=$2
toolchain=$3
build_type=$4
build_tab=$5
epoch=$6
objdump=$7
other=$8
later_msi=$9
other_msi=${10}
windows_sources=${11}
shift 11
files=("$@")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/checks.sh"

export TZ=UTC
stamp=$(date -ud "@$epoch" '+%F %T')
exe_time() { date -ud "$("$objdump" -p "$1" | sed -n 's/^Time\/Date[ \t]*//p')" +%s; }
zip_times() {  # every entry's MS-DOS time and its extended (UTC) time, as "YYYY-MM-DD hh:mm:ss"
    python3 - "$1" <<'EOF'
import datetime, struct, sys, zipfile
for info in zipfile.ZipFile(sys.argv[1]).infolist():
    print("%04d-%02d-%02d %02d:%02d:%02d" % info.date_time)
    extra = info.extra
    while len(extra) >= 4:
        kind, size = struct.unpack_from("<HH", extra)
        if kind == 0x5455:
            print(datetime.datetime.fromtimestamp(struct.unpack_from("<I", extra, 5)[0], datetime.timezone.utc)
                  .strftime("%Y-%m-%d %H:%M:%S"))
        extra = extra[4 + size:]
EOF
}
summary() { msiinfo suminfo "$1" | sed -n "s/^$2: //p"; }
cabinet_times() {  # the MS-DOS time of each file in the installer's cabinet (CFFILE entries)
    local folder
    folder=$(mktemp -d)
    msidump -s -d "$folder" "$1" >/dev/null 2>&1
    python3 - "$folder"/_Streams/*.cab <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = struct.unpack_from("<I", data, 16)[0]
for _ in range(struct.unpack_from("<H", data, 28)[0]):
    date, time = struct.unpack_from("<HH", data, at + 10)
    print("%04d-%02d-%02d %02d:%02d:%02d" % ((date >> 9) + 1980, date >> 5 & 15, date & 31, time >> 11, time >> 5 & 63,
                                           (time & 31) * 2))
    at = data.index(b"\0", at + 16) + 1
EOF
    rm -rf "$folder"
}

echo "== what this tree built carries the release's time, $stamp"
for file in "${files[@]}"; do
    path=$tree/$file
    case $file in
        *.exe)
            check "$file's PE time stamp is the release's ($("$objdump" -p "$path" | sed -n 's/^Time\/Date[ \t]*//p'))" \
                test "$(exe_time "$path")" = "$epoch" ;;
        *.zip)
            check "every entry of $file is stamped $stamp ($(zip_times "$path" | sort -u | tr '\n' ' '))" \
                test "$(zip_times "$path" | sort -u)" = "$stamp" ;;
        *.msi)
            check "$file was created and last saved at $stamp ($(summary "$path" Created), $(summary "$path" 'Last saved'))" \
                test "$(date -ud "$(summary "$path" Created)" '+%F %T') $(date -ud "$(summary "$path" 'Last saved')" '+%F %T')" = "$stamp $stamp"
            check "every file in its cabinet is stamped $stamp ($(cabinet_times "$path" | sort -u | tr '\n' ' '))" \
                test "$(cabinet_times "$path" | sort -u)" = "$stamp" ;;
    esac
done
msi=$(printf '%s\n' "${files[@]}" | grep '\.msi$')
codes=$(for installer in "$tree/$msi" "$later_msi" "$other_msi"; do summary "$installer" 'Revision number (UUID)'; done)
check "installers of other content (a later version, the other processor) have other package codes" \
    test "$(sort -u <<<"$codes" | wc -l)" = 3

echo "== a second build in $other"
rm -rf "$other"
mkdir -p "$other"
log=$other.log
# Another umask and another time zone than the usual ones; the time is later by itself. GMP and
# MPFR are this tree's, built once for the processor (windows_libraries_reproducible builds them
# again in another folder and compares).
(
    umask 002
    export TZ=Asia/Tokyo SOURCE_DATE_EPOCH=$epoch
    cmake -S "$source" -B "$other" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE="$build_type" \
        -DKVADREL_BUILD_APP=OFF -DKVADREL_BUILD_TAB="$build_tab" -DKVADREL_BUILD_BENCH=OFF -DKVADREL_BUILD_TESTS=OFF \
        -DKVADREL_BUILD_WINDOWS_APP=ON -DKVADREL_DIST_DIR="$other/dist" \
        -DKVADREL_WINDOWS_SOURCES="$windows_sources" &&
        cmake --build "$other" -j4 --target kvadrel_zip_build kvadrel_msi_build
) >"$log" 2>&1
status=$?
check "the second tree builds (status $status)" test "$status" = 0
[ "$status" = 0 ] || tail -n 30 "$log"
for file in "${files[@]}"; do
    check "$file is the same bytes in both" cmp "$tree/$file" "$other/$file"
done
if [ "$failed" = 0 ]; then
    rm -rf "$other" "$log"
fi
check_summary
