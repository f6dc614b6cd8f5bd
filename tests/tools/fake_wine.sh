#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Stands in for wine, wineboot and wineserver (by the name it is called under) in the test of
# wine_run.sh. Each run of "wine" plays the next outcome of the plan in $FAKE_WINE_PLAN, one a
# line, and counts itself in $FAKE_WINE_PLAN.runs.
set -euo pipefail
case $(basename "$0") in
    wineboot)  # a prefix in small: a library, the registry, the fonts' folder; each boot counted
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" "$WINEPREFIX/drive_c/windows/system32"
        echo library >"$WINEPREFIX/drive_c/windows/system32/kernel32.dll"
        echo registry >"$WINEPREFIX/system.reg"
        [ -z "${FAKE_WINE_BOOTS:-}" ] || echo "$WINEPREFIX" >>"$FAKE_WINE_BOOTS"
        exit 0 ;;
    wineserver) exit 0 ;;
esac
runs=$FAKE_WINE_PLAN.runs
run=$(($(cat "$runs" 2>/dev/null || echo 0) + 1))
echo "$run" >"$runs"
case $(sed -n "${run}p" "$FAKE_WINE_PLAN") in
    ok)
        printf 'output of run %d\r\n' "$run"
        printf 'diagnostics of run %d\r\n' "$run" >&2
        ;;
    no-start)  # the words of Wine's start.exe, in English on standard output
        printf 'Application could not be started, or no application associated with the specified file.\r\n'
        printf 'ShellExecuteEx failed: Internal error.\r\n'
        exit 1
        ;;
    no-start-ru)  # and translated, on standard error
        printf 'Не удалось запустить приложение или не найдено приложение, связанное с этим файлом.\r\n' >&2
        printf 'Ошибка ShellExecuteEx: Внутренняя ошибка.\r\n' >&2
        exit 1
        ;;
    wine-crash)  # the program's work done, then Wine's own SIGSEGV
        printf 'output of run %d\r\n' "$run"
        exit 139
        ;;
    fails)
        printf 'output of run %d\r\n' "$run"
        exit 3
        ;;
    *)
        echo "fake wine: no outcome planned for run $run" >&2
        exit 99
        ;;
esac
