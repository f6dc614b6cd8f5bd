#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kvadrel-tab as it was just before the exact values came in, built beside this tree so that
# make bench can put its speed-ups next to today's: the Linux program and both Windows ones.
#   before_exact.sh <folder>    prints the three programs' paths, one a line (none without history)
set -euo pipefail
folder=$1
revision=752568a  # the last commit before the exact values
root=$(cd "$(dirname "$0")/.." && pwd)

if ! git -C "$root" cat-file -e "$revision^{commit}" 2>/dev/null; then
    echo "before_exact.sh: commit $revision is not in this clone's history (a shallow clone?): no comparison" >&2
    exit 0
fi
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
if [ ! -e "$folder/source/.complete" ]; then
    rm -rf "$folder/source" && mkdir -p "$folder/source"
    git -C "$root" archive "$revision" | tar -x -C "$folder/source"
    touch "$folder/source/.complete"
fi
only_tab=(-G Ninja -DKVADREL_BUILD_APP=OFF -DKVADREL_BUILD_TESTS=OFF -DKVADREL_BUILD_BENCH=OFF -DKVADREL_BUILD_PYTHON=OFF)
{
    cmake -S "$folder/source" -B "$folder/linux" "${only_tab[@]}"
    cmake --build "$folder/linux" --target kvadrel-tab
    for arch in i686 x86_64; do
        cmake -S "$folder/source" -B "$folder/windows-$arch" "${only_tab[@]}" \
            -DCMAKE_TOOLCHAIN_FILE="$folder/source/cmake/mingw-$arch.cmake"
        cmake --build "$folder/windows-$arch" --target kvadrel-tab
    done
} >"$folder/build.log" 2>&1 || { tail -n 30 "$folder/build.log" >&2; echo "before_exact.sh: the build failed" >&2; exit 1; }
echo "$folder/linux/cli/kvadrel-tab"
for arch in i686 x86_64; do echo "$folder/windows-$arch/cli/kvadrel-tab.exe"; done
