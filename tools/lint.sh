#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Static checks over Kvadrel's own sources: formatting (clang-format) and clang-tidy.
#   lint.sh <build folder with a compile_commands.json from clang> [<MinGW-w64 build folder>]
# The Windows window (win32/, tests/wine/) and the platform's Windows half are not in a Linux build;
# with the second folder, clang-tidy reads them as that build compiles them, for Windows, with the
# cross compiler's C++ library.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
windows_build=${2:-}
mapfile -t sources < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h')
echo "lint: clang-format over ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

# Every source says its licence in its first lines.
mapfile -t licensed < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.in' '*.py' '*.pyi' '*.sh' '*.cmake' \
    'CMakeLists.txt' '*/CMakeLists.txt' Makefile '*.ui' | grep -v '/README.txt.in$\|/copyright.in$')
unlicensed=$(for f in "${licensed[@]}"; do head -n 3 "$f" | grep -q 'SPDX-License-Identifier: MIT' || echo "$f"; done)
if [ -n "$unlicensed" ]; then
    echo "lint: no SPDX-License-Identifier line in the first lines of:"
    echo "$unlicensed"
    exit 1
fi

# A target sees only the include/ folders of what it links, so an include that runs sideways or up
# does not build; a path that climbs out of its folder would get round that.
climbing=$(git grep -nE '#include "\.\./' -- '*.cpp' '*.h' || true)
if [ -n "$climbing" ]; then
    echo "lint: an include that climbs out of its folder; include the layer's kvadrel/... header instead:"
    echo "$climbing"
    exit 1
fi

# kvadrel/core.h gathers the core's headers for users outside the project; a file inside it
# includes the headers it uses, so that touching one rebuilds only the files that use it.
umbrella=$(git grep -nE '#include "kvadrel/core\.h"' -- '*.cpp' '*.h' || true)
if [ -n "$umbrella" ]; then
    echo "lint: kvadrel/core.h is for users outside the project; include the core's headers the file uses:"
    echo "$umbrella"
    exit 1
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
tidy() {  # tidy <what> <run-clang-tidy arguments...>
    echo "lint: clang-tidy over $1"
    shift
    if ! run-clang-tidy-14 -quiet -j "$(nproc)" "$@" >"$log" 2>&1 || grep -qE '(warning|error):' "$log"; then
        grep -E '(warning|error):' -A3 "$log" || tail -n 40 "$log"
        echo "lint: clang-tidy found problems"
        exit 1
    fi
}
tidy "the Linux build" -p "$build" "$(pwd)/(core|frontend|platform|plot|table|app|cli|python|tests|bench|tools)/.*\.cpp$"
if [ -n "$windows_build" ]; then
    compiler=$(sed -n 's/^ *"command": "\([^ ]*g++[^ ]*\) .*/\1/p' "$windows_build/compile_commands.json" | head -n1)
    triple=$(basename "$compiler" | sed 's/-g++.*//')
    # clang finds MinGW's C headers by the target, but not GCC's C++ library in a "12-posix" folder.
    extra=(-extra-arg="--target=$triple")
    while read -r dir; do
        extra+=(-extra-arg-before="-isystem$dir")
    done < <(echo | "$compiler" -x c++ -E -v - 2>&1 | sed -n '/#include <...> search/,/End of search/p' | grep '/c++')
    tidy "the Windows build" -p "$windows_build" "${extra[@]}" "$(pwd)/((win32|tests/wine|platform/src/windows)/.*|plot/src/render_gdiplus|cli/main_windows)\.cpp$"
fi
echo "lint: clean"
