#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs whatever the build and the tests need and is not there yet: the Debian packages of
# tools/debian-packages.txt (the 32-bit Wine among them, which needs the i386 architecture), and
# the ru_RU.UTF-8 and en_US.UTF-8 locales that the comma-locale and full-stop-locale tests run under.
# It asks for root (sudo) only when something is missing; with everything there, any user runs it.
#   setup.sh                  installs
#   . setup.sh --functions    only defines the functions below (for the tests)
set -euo pipefail

# Whether dpkg-query's ${Status} ("<wanted> <flag> <state>") is of a package that is there to use:
# configured, even with triggers still to run (triggers-pending, triggers-awaited), as dpkg counts
# it for dependencies. Not when unpacked, half-configured, half-installed or only config-files are
# left, nor with the reinst-required flag: apt-get install mends those.
package_usable() {
    case $1 in
        *" ok installed" | *" ok triggers-pending" | *" ok triggers-awaited") return 0 ;;
        *) return 1 ;;
    esac
}

# The process holding a POSIX lock on a file (apt's and dpkg's locks), from /proc/locks; nothing
# when it is free.
lock_holder() {
    local inode
    inode=$(stat -c %i "$1" 2>/dev/null) || return 0
    awk -v id=":$inode" '{
        for (i = 3; i <= NF; i++)
            if (substr($i, length($i) - length(id) + 1) == id) { print $(i - 1); exit }
    }' /proc/locks 2>/dev/null || true
}

# Another package manager (unattended upgrades, a software centre) can hold the locks for
# minutes: wait for them, saying so, rather than fail at once.
lock_wait=600
package_manager_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock)
wait_for_package_manager() {
    local lock holder waited=0
    for lock in "${package_manager_locks[@]}"; do
        while holder=$(lock_holder "$lock") && [ -n "$holder" ]; do
            if [ "$waited" -ge "$lock_wait" ]; then
                echo "setup: $lock is still held by process $holder after $lock_wait s; try again when it ends" >&2
                exit 1
            fi
            [ $((waited % 60)) -eq 0 ] &&
                echo "setup: waiting for another package manager (process $holder holds $lock) to finish"
            sleep 1
            waited=$((waited + 1))
        done
    done
}

[ "${1:-}" = --functions ] && return 0

here=$(cd "$(dirname "$0")" && pwd)
mapfile -t packages < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$here/debian-packages.txt")

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "setup: this is not a Debian system; install these packages (or their equivalents) by hand:" >&2
    printf '  %s\n' "${packages[@]}" >&2
    exit 1
fi

# What is missing, first: with everything there, nothing needs root, and any user can go on.
missing=()
for p in "${packages[@]}"; do
    package_usable "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" || missing+=("$p")
done
# The number tests and the end-to-end tests run under a comma locale, and the Windows window's
# end-to-end test under a full-stop one too.
missing_locales=()
for wanted in ru_RU en_US; do
    locale -a 2>/dev/null | grep -qiE "^$wanted\.utf-?8\$" || missing_locales+=("$wanted")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        as_root=(sudo)
    else
        echo "setup: not root and no sudo to install what is missing; as root, run:" >&2
        [ ${#missing[@]} -eq 0 ] || echo "  apt-get install ${missing[*]}" >&2
        for wanted in "${missing_locales[@]}"; do
            echo "  localedef -i $wanted -f UTF-8 $wanted.UTF-8   (or add it to /etc/locale.gen and run locale-gen)" >&2
        done
        exit 1
    fi
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # apt also waits by itself for a lock taken between this check and its start.
    apt_get=("${as_root[@]}" apt-get -o "DPkg::Lock::Timeout=$lock_wait")
    wait_for_package_manager
    # Packages of another architecture (the 32-bit Wine) need it known to dpkg before the update.
    for p in "${missing[@]}"; do
        case $p in
            *:*)
                arch=${p##*:}
                if [ "$arch" != "$(dpkg --print-architecture)" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
                    echo "setup: adding the $arch architecture"
                    "${as_root[@]}" dpkg --add-architecture "$arch"
                fi
                ;;
        esac
    done
    wait_for_package_manager
    "${apt_get[@]}" update -q
    wait_for_package_manager
    "${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

# The locales go into /etc/locale.gen, so that a later upgrade of the C library (the Wine packages
# bring one), which rebuilds the locales from that list, keeps them.
for wanted in "${missing_locales[@]}"; do
    echo "setup: generating the $wanted.UTF-8 locale"
    if [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null 2>&1; then
        grep -qE "^$wanted\.UTF-8 UTF-8" /etc/locale.gen ||
            echo "$wanted.UTF-8 UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
        "${as_root[@]}" locale-gen >/dev/null
    else
        "${as_root[@]}" localedef -i "$wanted" -f UTF-8 "$wanted.UTF-8"
    fi
    locale -a 2>/dev/null | grep -qiE "^$wanted\.utf-?8\$" || {
        echo "setup: could not generate the $wanted.UTF-8 locale" >&2
        exit 1
    }
done
