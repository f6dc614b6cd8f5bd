#!/usr/bin/env bash
# Installs whatever the build and the tests need and is not there yet: the Debian packages of
# tools/debian-packages.txt (the 32-bit Wine among them, which needs the i386 architecture), and
# the ru_RU.UTF-8 and en_US.UTF-8 locales that the comma-locale and full-stop-locale tests run under.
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
    "${as_root[@]}" apt-get update -q
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The number tests and the end-to-end tests run under a comma locale, and the Windows window's
# end-to-end test under a full-stop one too. They go into /etc/locale.gen, so that a later upgrade
# of the C library (the Wine packages bring one), which rebuilds the locales from that list, keeps
# them.
for wanted in ru_RU en_US; do
    locale -a 2>/dev/null | grep -qiE "^$wanted\.utf-?8\$" && continue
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
