#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer under Wine's msiexec, in a fresh prefix of the test's own: installed per user into
# %LOCALAPPDATA%\Programs\Kvadrel with the built programs, a Start menu shortcut with the icon,
# one uninstall entry and the folder appended to the user's PATH; upgraded by a later version to
# one entry; a downgrade refused with nothing changed; the same version again changes nothing;
# uninstalled with nothing of ours left. Also the Upgrade rows wixl wrote into both installers.
#   msi_test.sh <wine_run.sh> <prefix folder> <installer> <version> <later installer> <later version>
#               <icon> <home page> <program.exe>...
set -eEuo pipefail
trap 'echo "FAILED: the test stopped at line $LINENO: $BASH_COMMAND"' ERR
wine_run=$1
prefix=$2
msi=$3
version=$4
later_msi=$5
later_version=$6
icon=$7
home_page=$8
shift 8
programs=()
for program in "$@"; do
    [ -n "$program" ] && programs+=("$program")
done
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/checks.sh"

"$wine_run" "$prefix" --stop
rm -rf "$prefix"
"$wine_run" "$prefix" --boot
trap '"$wine_run" "$prefix" --stop' EXIT
. "$here/../../tools/wine_env.sh"
wine_env "$(cd "$prefix" && pwd)"
# winemenubuilder would put the shortcut into this desktop's own menus.
WINEDLLOVERRIDES+=";winemenubuilder.exe=d"
log=$prefix/msiexec.log

in_wine() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; }
msiexec_qn() {  # msiexec_qn /i|/x <installer>: msiexec's status
    wine msiexec /qn "$1" "Z:${2//\//\\}" >"$log" 2>&1 </dev/null
}
property() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v name="$2" '$1 == name { print $2 }'; }
wine_folder() { in_wine cmd /c echo "%$1%"; }
unix_folder() { in_wine winepath -u "$(wine_folder "$1")" | sed 's|/$||'; }

windows_folder="$(wine_folder LOCALAPPDATA)\Programs\Kvadrel"
folder=$(unix_folder LOCALAPPDATA)/Programs/Kvadrel
shortcut="$(unix_folder APPDATA)/Microsoft/Windows/Start Menu/Programs/Kvadrel.lnk"
product=$(property "$msi" ProductCode)
later_product=$(property "$later_msi" ProductCode)
icon_cache=$(unix_folder APPDATA)/Microsoft/Installer/$product
uninstall='Software\Microsoft\Windows\CurrentVersion\Uninstall'

# A key in the 64-bit view of the registry or else in the 32-bit one: Wine's plain `reg` is the
# 32-bit one, and the 64-bit installer writes its entry into the other.
reg_query() {
    in_wine reg query "$@" /reg:64 || in_wine reg query "$@" /reg:32
}
# The uninstall entries named Kvadrel, in either hive: Wine keeps a per-user one in HKLM.
entries() {
    for hive in HKCU HKLM; do
        for view in 64 32; do
            in_wine reg query "$hive\\$uninstall" /s /reg:$view || true
        done
    done | awk '/^HKEY_/ { key = $0 } $1 == "DisplayName" && $3 == "Kvadrel" && NF == 3 { print key }' | sort -u
}
value() {  # value <key> <name>
    reg_query "$1" /v "$2" | awk -v name="$2" '$1 == name { sub(/^[ \t]*[^ \t]+[ \t]+REG_[A-Z_]+[ \t]*/, ""); print }' || true
}
path_entries() { value 'HKCU\Environment' PATH | tr ';' '\n' | sed '/^$/d'; }
has_path_entry() { path_entries | grep -qixF -e "$windows_folder" -e "$windows_folder\\"; }
# A .lnk keeps its paths in the ANSI code page and in UTF-16.
shortcut_texts() { strings -a "$shortcut"; strings -a -el "$shortcut"; }
readme_version() { sed -n '1s/^Kvadrel \([^ ]*\) .*/\1/p' "$folder/README.txt" | tr -d '\r'; }
installed_files() { (cd "$folder" && ls -1) 2>/dev/null || true; }
# Everything of ours the later checks compare before and after an msiexec that must change nothing.
state() {
    entries
    for key in $(entries); do value "$key" DisplayVersion; done
    installed_files
    readme_version
    value 'HKCU\Environment' PATH
}
expected_files() {
    for program in "${programs[@]}"; do basename "$program"; done
    echo README.txt
}
same_programs() {
    for program in "${programs[@]}"; do cmp -s "$program" "$folder/$(basename "$program")" || return 1; done
}
upgrade_rows() {  # upgrade_rows <installer> <version>: what the Upgrade table must hold
    local code
    code=$(property "$1" UpgradeCode)
    printf '%s\t%s\t%s\t\t%s\t\t%s\n' "$code" 0.0.0 "$2" 256 KVADREL_OLDER_FOUND "$code" "$2" "" 2 KVADREL_NEWER_FOUND | sort
}
table_rows() { msiinfo export "$1" Upgrade | tail -n +4 | tr -d '\r' | sort; }

for pair in "$msi $version" "$later_msi $later_version"; do
    set -- $pair
    check "the Upgrade table of $(basename "$1"): older versions replaced, newer ones detected" \
        test "$(table_rows "$1")" = "$(upgrade_rows "$1" "$2")"
done
check "each version is a product of its own" test -n "$product" -a "$product" != "$later_product"

echo "== install $version"
# The user's own PATH, which the folder is appended to and which must come back unchanged.
in_wine reg add 'HKCU\Environment' /v PATH /t REG_SZ /d 'C:\Kvadrel test\tools' /f >/dev/null
check "msiexec installs $(basename "$msi")" msiexec_qn /i "$msi"
check "the folder holds the programs and the README" test "$(installed_files)" = "$(expected_files | sort)"
check "the installed programs are the built ones, byte for byte" same_programs
check "the README is version $version's" test "$(readme_version)" = "$version"
check "the Start menu has the shortcut" test -f "$shortcut"
check "the shortcut starts the installed kvadrel.exe" grep -qF "$windows_folder\\kvadrel.exe" <(shortcut_texts)
check "the shortcut carries the program's icon" grep -qF "\\$product\\kvadrel.ico" <(shortcut_texts)
check "the shortcut's icon is resources/kvadrel.ico" cmp -s "$icon" "$icon_cache/kvadrel.ico"
check "one uninstall entry, the product's" test "$(entries | sed 's/.*\\//')" = "$product"
key=$(entries)
check "its DisplayName is Kvadrel" test "$(value "$key" DisplayName)" = Kvadrel
check "its DisplayVersion is $version" test "$(value "$key" DisplayVersion)" = "$version"
check "its Publisher is The Kvadrel developers" test "$(value "$key" Publisher)" = "The Kvadrel developers"
check "its URLInfoAbout is https://$home_page" test "$(value "$key" URLInfoAbout)" = "https://$home_page"
# Windows derives DisplayIcon from ARPPRODUCTICON; Wine 8 writes none and only keeps the icon.
display_icon=$(value "$key" DisplayIcon)
check "its icon is resources/kvadrel.ico" \
    cmp -s "$icon" "$([ -n "$display_icon" ] && in_wine winepath -u "$display_icon" || echo "$icon_cache/kvadrel.ico")"
check "ARPPRODUCTICON names that icon" test "$(property "$msi" ARPPRODUCTICON)" = kvadrel.ico
check "the folder is appended to the user's PATH" \
    test "$(path_entries | head -n 1)" = 'C:\Kvadrel test\tools' -a "$(path_entries | wc -l)" = 2
check "the PATH entry is the folder" has_path_entry
if [[ " ${programs[*]##*/} " == *" kvadrel-tab.exe "* ]]; then
    check "kvadrel-tab runs by its name in a new console" \
        test "$(in_wine cmd /c 'kvadrel-tab --version')" = "kvadrel-tab $version"
fi

echo "== upgrade to $later_version"
check "msiexec installs $(basename "$later_msi") over it" msiexec_qn /i "$later_msi"
check "one uninstall entry, the later product's" test "$(entries | sed 's/.*\\//')" = "$later_product"
check "its DisplayVersion is $later_version" test "$(value "$(entries)" DisplayVersion)" = "$later_version"
check "the folder holds the programs and the README" test "$(installed_files)" = "$(expected_files | sort)"
check "the README is version $later_version's" test "$(readme_version)" = "$later_version"
check "the installed programs are the built ones" same_programs
check "the folder is on the PATH once" test "$(path_entries | grep -icF "$windows_folder")" = 1

echo "== downgrade to $version"
before=$(state)
status=0
msiexec_qn /i "$msi" || status=$?
check "msiexec refuses $(basename "$msi") (status $status)" test "$status" -ne 0
check "nothing changed" test "$(state)" = "$before"

echo "== $later_version again"
check "msiexec installs $(basename "$later_msi") again" msiexec_qn /i "$later_msi"
check "nothing changed, one entry" test "$(state)" = "$before"

echo "== uninstall"
check "msiexec uninstalls it" msiexec_qn /x "$later_msi"
check "the folder is gone" test ! -e "$folder"
check "the shortcut is gone" test ! -e "$shortcut"
check "the cached icons are gone" test ! -e "$icon_cache" -a ! -e "$(unix_folder APPDATA)/Microsoft/Installer/$later_product"
check "no uninstall entry is left" test -z "$(entries)"
check "HKCU\\Software\\Kvadrel is gone" bash -c '! wine reg query "HKCU\\Software\\Kvadrel" >/dev/null 2>&1 </dev/null'
# Wine leaves the separator behind, an empty entry, which Windows itself removes.
check "the user's PATH is what it was" test "$(path_entries)" = 'C:\Kvadrel test\tools'
check_summary
