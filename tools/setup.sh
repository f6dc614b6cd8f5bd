#!/usr/bin/env bash
# Installs whatever the build and the tests need and is not there yet: the Debian packages of
# tools/debian-packages.txt and the ru_RU.UTF-8 locale that the comma-locale test runs under.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t packages < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$here/debian-packages.txt")

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "setup: this is not a Debian system; install these packages (or their equivalents) by hand:" >&2
    printf '  %s\n' "${packages[@]}" >&2
    exit 1
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        as_root=(sudo)
    else
        echo "setup: not root and no sudo; as root, run: apt-get install ${packages[*]}" >&2
        exit 1
    fi
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update -q
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The number tests and the end-to-end tests run under a comma locale. It goes into
# /etc/locale.gen, so that a later upgrade of the C library, which rebuilds the locales from that
# list, keeps it.
if ! locale -a 2>/dev/null | grep -qiE '^ru_RU\.utf-?8$'; then
    echo "setup: generating the ru_RU.UTF-8 locale"
    if [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null 2>&1; then
        grep -qE '^ru_RU\.UTF-8 UTF-8' /etc/locale.gen ||
            echo 'ru_RU.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
        "${as_root[@]}" locale-gen >/dev/null
    else
        "${as_root[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
    fi
    locale -a 2>/dev/null | grep -qiE '^ru_RU\.utf-?8$' || {
        echo "setup: could not generate the ru_RU.UTF-8 locale" >&2
        exit 1
    }
fi
