#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine in a prefix of its own: CTest's emulator in the cross-built trees.
#   wine_run.sh <prefix folder> <program.exe> [arguments]
#   wine_run.sh <prefix folder> --boot     only makes sure that the prefix is ready
#   wine_run.sh <prefix folder> --stop     stops the prefix's wineserver and every program in it
#   wine_run.sh <prefix folder> --again-if-wine-crashes <program.exe> [arguments]
#       for programs that may simply run again (the tests): a run in which Wine itself crashed is
#       made again (see below).
# With KVADREL_WINE_TEMPLATE set to another prefix folder, a new prefix is that one's copy: the
# template is booted once, and its Windows libraries and programs (1.3 GB of Wine 8's a prefix)
# are hard links, on disk once however many prefixes a tree's tests make at once. Nothing runs in
# the template after its boot. Where a link cannot be made (another file system), the prefix is
# booted as any other.
#
# The first program in a new prefix starts Wine's services, and they keep whatever output the
# program had open: a test runner that waits for the end of the output then waits for ever. So
# the prefix is booted first with its output in a log, and the program writes into files that
# are copied out once it has ended. Windows programs end their lines with CR LF; the CRs go.
set -euo pipefail
prefix=$1
shift
again=false
if [ "${1:-}" = --again-if-wine-crashes ]; then
    again=true
    shift
fi
[ $# -ge 1 ] || { echo "usage: wine_run.sh <prefix folder> <program.exe> [arguments] | --boot | --stop" >&2; exit 2; }

mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
. "$(dirname "$0")/wine_env.sh"
wine_env "$prefix"

if [ "$1" = --stop ]; then
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
    [ -d "$WINEPREFIX" ] && wineserver -w 2>/dev/null || true
    exit 0
fi

# One boot, however many tests start at once; -o: the services must not keep the lock either.
flock -o "$prefix/boot.lock" bash -c '
    set -euo pipefail
    prefix=$0 template=${KVADREL_WINE_TEMPLATE:-}
    [ -f "$WINEPREFIX/.kvadrel-booted" ] && exit 0
    if [ -n "$template" ] && [ "$(cd "$template" 2>/dev/null && pwd)" != "$prefix" ]; then
        KVADREL_WINE_TEMPLATE= KVADREL_WINE_BOOT_TEMPLATE=1 bash "$1" "$template" --boot
        rm -rf "$WINEPREFIX.new"
        if cp -al "$(cd "$template" && pwd)/prefix" "$WINEPREFIX.new" 2>/dev/null; then
            # The libraries and programs stay shared, read only by Wine; whatever a program may
            # write (the registry, settings, the users'"'"' folders) becomes the prefix'"'"'s own.
            find "$WINEPREFIX.new" -type f ! \( -iname "*.dll" -o -iname "*.exe" -o -iname "*.drv" \
                -o -iname "*.sys" -o -iname "*.ocx" -o -iname "*.cpl" -o -iname "*.acm" -o -iname "*.ax" \
                -o -iname "*.tlb" -o -iname "*.nls" -o -iname "*.ttf" -o -iname "*.fon" \) -print0 |
                while IFS= read -r -d "" file; do
                    cp -p "$file" "$file.own" && mv -f "$file.own" "$file"
                done
            # What an earlier boot left unfinished goes.
            rm -rf "$WINEPREFIX"
            mv "$WINEPREFIX.new" "$WINEPREFIX"
            exit 0
        fi
        rm -rf "$WINEPREFIX.new"
    fi
    if ! wineboot -i >"$prefix/boot.log" 2>&1 </dev/null; then
        echo "wine_run.sh: wineboot failed in $WINEPREFIX:" >&2
        tail -n 20 "$prefix/boot.log" >&2
        exit 1
    fi
    # Debian'"'"'s Wine looks for its own fonts (fonts-wine) beside its data folder instead of in it,
    # and so finds none, MS Sans Serif among them. A Windows keeps them in C:\Windows\Fonts.
    if [ -d /usr/share/wine/fonts ]; then
        cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    # A template is copied from disk: its registry is written out when its server ends.
    [ -z "${KVADREL_WINE_BOOT_TEMPLATE:-}" ] || wineserver -w
    touch "$WINEPREFIX/.kvadrel-booted"' "$prefix" "$0"
[ "$1" = --boot ] && exit 0

out=$(mktemp "$prefix/out.XXXXXX")
err=$(mktemp "$prefix/err.XXXXXX")
trap 'rm -f "$out" "$err"' EXIT
# Under heavy CPU load Wine itself now and then fails a run, and such a run is made again, up to
# three runs in all. This is the one place where anything of Wine's is retried; the tests,
# the benchmarks and the X session try nothing twice, but for two that need the program's own
# process and streams and so run wine without this script: kvadrel-tab's end-to-end cases
# (tests/cli/kvadrel_tab_test.py) and the Wine start-up benchmark, which apply the first of the
# two rules below, wine_env.sh's, themselves.
# - Wine fails to start the program, which so never ran (wine_not_started).
# - With --again-if-wine-crashes: Wine dies of SIGSEGV (status 139) as the program ends, after it
#   has done its work. A crash of the program itself is a Windows exception, another status, and
#   is never retried; nor is any other failure.
for attempt in 1 2 3; do
    status=0
    wine "$@" >"$out" 2>"$err" </dev/null || status=$?
    if wine_not_started "$status" "$out" "$err"; then
        failure="Wine could not start it (ShellExecuteEx failed)"
    elif [ "$status" = 139 ] && $again; then
        failure="Wine itself crashed (SIGSEGV)"
    else
        break
    fi
    [ "$attempt" = 3 ] && break
    echo "wine_run.sh: $failure; running $1 again" >&2
    sleep 0.5
done
tr -d '\r' <"$out"
tr -d '\r' <"$err" >&2
exit "$status"
