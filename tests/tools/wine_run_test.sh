#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/wine_run.sh's one retry, with a fake wine: a start that Wine failed is made again in any
# language, a crash of Wine itself only with --again-if-wine-crashes, at most three runs in all,
# and nothing else is tried twice. Only the last run's output comes through, without CRs. Prefixes
# made from a template share its libraries and own the rest.
#   wine_run_test.sh <source folder>
set -uo pipefail
source=$1
. "$source/tests/support/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for name in wine wineboot wineserver; do ln -s "$source/tests/tools/fake_wine.sh" "$work/bin/$name"; done
export PATH=$work/bin:$PATH
unset KVADREL_WINE_TEMPLATE

# <flag or -> <status> <runs> <last run's standard output, or -> <the plan: one outcome a run>
cases=$(cat <<'CASES'
-                       0   1 output_of_run_1 ok
-                       0   2 output_of_run_2 no-start ok
-                       0   3 output_of_run_3 no-start-ru no-start ok
-                       1   3 -               no-start no-start no-start
-                       139 1 output_of_run_1 wine-crash ok
--again-if-wine-crashes 0   2 output_of_run_2 wine-crash ok
--again-if-wine-crashes 0   3 output_of_run_3 no-start wine-crash ok
--again-if-wine-crashes 139 3 output_of_run_3 wine-crash wine-crash wine-crash
-                       3   1 output_of_run_1 fails ok
--again-if-wine-crashes 3   1 output_of_run_1 fails ok
CASES
)

# All at once, each in a folder and a prefix of its own, as the pause before a run made again
# adds up.
case_number=0
while read -r flag _ _ _ plan; do
    case_number=$((case_number + 1))
    folder=$work/case$case_number
    mkdir "$folder"
    tr ' ' '\n' <<<"$plan" >"$folder/plan"
    options=()
    [ "$flag" = - ] || options=("$flag")
    (
        status=0
        FAKE_WINE_PLAN=$folder/plan "$source/tools/wine_run.sh" "$folder/prefix" "${options[@]}" program.exe \
            >"$folder/out" 2>"$folder/err" || status=$?
        echo "$status" >"$folder/status"
    ) &
done <<<"$cases"
wait

case_number=0
while read -r flag status runs output plan; do
    case_number=$((case_number + 1))
    folder=$work/case$case_number
    what="$plan$([ "$flag" = - ] || echo " ($flag)")"
    check "$what: exit status $status (got $(cat "$folder/status"))" test "$(cat "$folder/status")" = "$status"
    check "$what: $runs runs (got $(cat "$folder/plan.runs"))" test "$(cat "$folder/plan.runs")" = "$runs"
    if [ "$output" != - ]; then
        check "$what: the standard output is '${output//_/ }' alone" test "$(cat "$folder/out")" = "${output//_/ }"
    fi
    retries=$(grep -c '^wine_run.sh: .*; running program.exe again$' "$folder/err")
    check "$what: each run made again is said on standard error ($retries)" test "$retries" = $((runs - 1))
    check "$what: no CR comes through" test -z "$(cat "$folder/out" "$folder/err" | tr -cd '\r')"
done <<<"$cases"

# The program's own diagnostics reach standard error.
printf 'ok\n' >"$work/plan"
FAKE_WINE_PLAN=$work/plan "$source/tools/wine_run.sh" "$work/prefix" program.exe >/dev/null 2>"$work/err"
check "the program's standard error comes through" grep -qx 'diagnostics of run 1' "$work/err"

# Prefixes made at once from a template not yet booted: it boots once, and they boot not at all.
boots=$work/boots
for name in one two three; do
    KVADREL_WINE_TEMPLATE=$work/template FAKE_WINE_BOOTS=$boots "$source/tools/wine_run.sh" "$work/$name" --boot &
done
wait
check "the template boots once, the prefixes never ($(paste -sd' ' "$boots"))" \
    test "$(cat "$boots")" = "$work/template/prefix"
library=drive_c/windows/system32/kernel32.dll
for name in one two three; do
    check "$name: ready" test -f "$work/$name/prefix/.kvadrel-booted"
    check "$name: its library is the template's file" test "$work/$name/prefix/$library" -ef "$work/template/prefix/$library"
    check "$name: its registry is its own" test ! "$work/$name/prefix/system.reg" -ef "$work/template/prefix/system.reg"
done
echo changed >"$work/one/prefix/system.reg"
check "a prefix's change to its registry is its alone" test "$(cat "$work/two/prefix/system.reg")" = registry
# The template boots as any prefix where it is the prefix itself.
rm -f "$boots"
KVADREL_WINE_TEMPLATE=$work/own FAKE_WINE_BOOTS=$boots "$source/tools/wine_run.sh" "$work/own" --boot
check "a prefix that is the template boots ($(paste -sd' ' "$boots"))" test "$(cat "$boots")" = "$work/own/prefix"

# Wine's character set is UTF-8 whatever the caller's locale; a UTF-8 one of the caller's stays.
# A case: what, LANG, LC_ALL ("-" for none), the locale variables Wine gets.
while read -r what lang lc_all wanted; do
    [ "$lang" = - ] && lang=
    [ "$lc_all" = - ] && lc_all=
    got=$(env -i PATH="$PATH" ${LOCPATH:+LOCPATH="$LOCPATH"} LANG="$lang" LC_ALL="$lc_all" bash "$source/tools/wine_env.sh" --print "$work/prefix" |
        tr '\0' '\n' | grep -E '^(LANG|LC_ALL|LC_CTYPE)=.' | sort | paste -sd, -)
    check "$what: Wine gets $wanted (got $got)" test "$got" = "$wanted"
done <<'CASES'
no-locale - - LC_CTYPE=C.UTF-8
POSIX-in-LANG POSIX - LANG=POSIX,LC_CTYPE=C.UTF-8
POSIX-in-LC_ALL - POSIX LC_ALL=C.UTF-8
Russian ru_RU.UTF-8 - LANG=ru_RU.UTF-8
C.UTF-8 C.UTF-8 - LANG=C.UTF-8
CASES

check_summary
