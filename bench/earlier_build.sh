#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Kvadrel as it was at an earlier commit, built beside this tree so that make bench can put
# today's figures next to the earlier ones, measured in the same run.
#   earlier_build.sh tab <folder>
#       kvadrel-tab as it was just before the exact values (752568a): prints the Linux program's
#       path and both Windows ones', one a line.
#   earlier_build.sh exact-pairs <folder> <build type>
#       this tree's kvadrel_exact_pairs on the core as it was before the exact values' fast
#       evaluation and per-thread numbers (ee1223c): prints its path.
# Nothing is printed where the commit is not in this clone's history (a shallow clone).
set -euo pipefail
what=$1
folder=$2
case $what in
    tab) revision=752568a ;;   # the last commit before the exact values
    exact-pairs) revision=ee1223c; build_type=$3 ;;  # the last before their fast evaluation
    *) echo "usage: earlier_build.sh tab <folder> | exact-pairs <folder> <build type>" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)

if ! git -C "$root" cat-file -e "$revision^{commit}" 2>/dev/null; then
    echo "earlier_build.sh: commit $revision is not in this clone's history (a shallow clone?): no comparison" >&2
    exit 0
fi
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
if [ ! -e "$folder/source/.complete" ]; then
    rm -rf "$folder/source" && mkdir -p "$folder/source"
    git -C "$root" archive "$revision" | tar -x -C "$folder/source"
    if [ "$what" = exact-pairs ]; then
        # Today's program, which asks only for the public API, on that core.
        cp "$root/bench/bands.h" "$root/bench/exact_pairs.cpp" "$folder/source/bench/"
        printf '%s\n' 'add_executable(kvadrel_exact_pairs exact_pairs.cpp)' \
            'target_link_libraries(kvadrel_exact_pairs PRIVATE kvadrel_core)' >>"$folder/source/bench/CMakeLists.txt"
    fi
    touch "$folder/source/.complete"
fi
only=(-G Ninja -DKVADREL_BUILD_APP=OFF -DKVADREL_BUILD_TESTS=OFF -DKVADREL_BUILD_PYTHON=OFF)
{
    if [ "$what" = tab ]; then
        cmake -S "$folder/source" -B "$folder/linux" "${only[@]}" -DKVADREL_BUILD_BENCH=OFF
        cmake --build "$folder/linux" --target kvadrel-tab
        for arch in i686 x86_64; do
            cmake -S "$folder/source" -B "$folder/windows-$arch" "${only[@]}" -DKVADREL_BUILD_BENCH=OFF \
                -DCMAKE_TOOLCHAIN_FILE="$folder/source/cmake/mingw-$arch.cmake"
            cmake --build "$folder/windows-$arch" --target kvadrel-tab
        done
    else
        cmake -S "$folder/source" -B "$folder/linux" "${only[@]}" -DKVADREL_BUILD_TAB=OFF -DKVADREL_BUILD_BENCH=ON \
            -DCMAKE_BUILD_TYPE="$build_type"
        cmake --build "$folder/linux" --target kvadrel_exact_pairs
    fi
} >"$folder/build.log" 2>&1 || { tail -n 30 "$folder/build.log" >&2; echo "earlier_build.sh: the build failed" >&2; exit 1; }
if [ "$what" = tab ]; then
    echo "$folder/linux/cli/kvadrel-tab"
    for arch in i686 x86_64; do echo "$folder/windows-$arch/cli/kvadrel-tab.exe"; done
else
    echo "$folder/linux/bench/kvadrel_exact_pairs"
fi
