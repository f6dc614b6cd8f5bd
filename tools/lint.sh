#!/usr/bin/env bash
# Static checks over Kvadrel's own sources: formatting (clang-format) and clang-tidy.
#   lint.sh <build folder with a compile_commands.json from clang>
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
mapfile -t sources < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h')
echo "lint: clang-format over ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"
echo "lint: clang-tidy"
log=$(mktemp)
if ! run-clang-tidy-14 -p "$build" -quiet -j "$(nproc)" "$(pwd)/(core|frontend|app|cli|tests|bench|resources)/.*\.cpp$" >"$log" 2>&1 \
        || grep -qE '(warning|error):' "$log"; then
    grep -E '(warning|error):' -A3 "$log" || tail -n 40 "$log"
    echo "lint: clang-tidy found problems"
    exit 1
fi
echo "lint: clean"
