#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer under Wine's msiexec, in a fresh prefix of the test's own, in one of three parts:
#   install     what the installers' tables hold (the Upgrade rows, the programs' versions, each
#               component kept by a value in HKCU, the install location, the dialogs); installed
#               per user into %LOCALAPPDATA%\Programs\Kvadrel with the built programs, a Start menu
#               shortcut with the icon, one uninstall entry with the folder as its InstallLocation
#               and the folder appended to the user's PATH; upgraded by a later version to one
#               entry; a downgrade refused with nothing changed; the same version again changes
#               nothing; uninstalled with nothing of ours left, the Programs folder it made too.
#   family      the other processor's installer of the same version replaces this one, and this
#               one that, in both orders: one entry, everything in place, and its removal leaves
#               nothing; a newer version refuses the other processor's older one.
#   user_state  what the user had stays: a PATH that holds the folder already (in any case, with
#               or without the closing backslash, first in a REG_EXPAND_SZ value) gets no second
#               entry and keeps the user's through an upgrade and the removal; a Programs folder
#               that was there before, or that holds another program's folder, is left.
#   custom_folder  an install with INSTALLDIR= is removed from there, PATH entry and all; the
#               other processor's installer over it goes into that folder and leaves nothing of
#               the first behind; such a folder already on the user's PATH gets no second entry.
#   msi_test.sh <part> <wine_run.sh> <prefix folder> <installer> <version> <later installer>
#               <later version> <other processor's installer> <icon> <home page> <program.exe>...
set -eEuo pipefail
trap 'echo "FAILED: the test stopped at line $LINENO: $BASH_COMMAND"' ERR
part=$1
wine_run=$2
prefix=$3
msi=$4
version=$5
later_msi=$6
later_version=$7
other_msi=$8
icon=$9
home_page=${10}
shift 10
programs=()
for program in "$@"; do
    [ -n "$program" ] && programs+=("$program")
done
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/checks.sh"

"$wine_run" "$prefix" --stop
rm -rf "$prefix"
"$wine_run" "$prefix" --boot
# A passed run's prefix (more than a gigabyte) goes; a failed one's stays, to be looked into.
trap 'status=$?; "$wine_run" "$prefix" --stop; [ "$status" = 0 ] && rm -rf "$prefix"; exit "$status"' EXIT
. "$here/../../tools/wine_env.sh"
wine_env "$(cd "$prefix" && pwd)"
# winemenubuilder would put the shortcut into this desktop's own menus.
WINEDLLOVERRIDES+=";winemenubuilder.exe=d"
log=$prefix/msiexec.log

in_wine() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; }
msiexec_qn() {  # msiexec_qn /i|/x <installer> [PROPERTY=value]...: msiexec's status
    wine msiexec /qn "$1" "Z:${2//\//\\}" "${@:3}" >"$log" 2>&1 </dev/null
}
table() { msiinfo export "$1" "$2" | tail -n +4 | tr -d '\r'; }
property() { table "$1" Property | awk -F'\t' -v name="$2" '$1 == name { print $2 }'; }
wine_folder() { in_wine cmd /c echo "%$1%"; }
unix_folder() { in_wine winepath -u "$(wine_folder "$1")" | sed 's|/$||'; }

windows_folder="$(wine_folder LOCALAPPDATA)\Programs\Kvadrel"
programs_folder=$(unix_folder LOCALAPPDATA)/Programs
folder=$programs_folder/Kvadrel
shortcut="$(unix_folder APPDATA)/Microsoft/Windows/Start Menu/Programs/Kvadrel.lnk"
product=$(property "$msi" ProductCode)
later_product=$(property "$later_msi" ProductCode)
other_product=$(property "$other_msi" ProductCode)
icon_cache=$(unix_folder APPDATA)/Microsoft/Installer/$product
uninstall='Software\Microsoft\Windows\CurrentVersion\Uninstall'
tools='C:\Kvadrel test\tools'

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
typed_value() {  # typed_value <key> <name>: "<type> <data>"
    reg_query "$1" /v "$2" | awk -v name="$2" '$1 == name { sub(/^[ \t]*[^ \t]+[ \t]+/, ""); sub(/[ \t]+/, " "); print }' || true
}
value() { typed_value "$@" | sed -E 's/^[^ ]+( |$)//'; }
path_entries() { value 'HKCU\Environment' PATH | tr ';' '\n' | sed '/^$/d'; }
has_path_entry() { path_entries | grep -qixF -e "$windows_folder" -e "$windows_folder\\"; }
set_path() {  # set_path <type> <data>, or set_path none
    if [ "$1" = none ]; then
        in_wine reg delete 'HKCU\Environment' /v PATH /f >/dev/null || true
    else
        in_wine reg add 'HKCU\Environment' /v PATH /t "$1" /d "$2" /f >/dev/null
    fi
}
# kvadrel-tab by its name in a new console. When the entry of an installer that another replaces
# goes, Wine leaves its separator behind, an empty entry, which Windows itself removes, and Wine's
# cmd stops its search at it: the PATH is made what Windows would leave first.
tab_runs_by_name() {
    local path
    path=$(path_entries | paste -sd ';')
    [ "$path" = "$(value 'HKCU\Environment' PATH)" ] ||
        set_path "$(typed_value 'HKCU\Environment' PATH | cut -d' ' -f1)" "$path"
    test "$(in_wine cmd /c 'kvadrel-tab --version')" = "kvadrel-tab $version"
}
check_tab_runs() {
    if [[ " ${programs[*]##*/} " == *" kvadrel-tab.exe "* ]]; then
        check "kvadrel-tab runs by its name in a new console" tab_runs_by_name
    fi
}
# A .lnk keeps its paths in the ANSI code page and in UTF-16.
shortcut_texts() { strings -a "$shortcut"; strings -a -el "$shortcut"; }
readme_version_in() { sed -n '1s/^Kvadrel \([^ ]*\) .*/\1/p' "$1/README.txt" 2>/dev/null | tr -d '\r'; }
readme_version() { readme_version_in "$folder"; }
installed_files() { (cd "${1:-$folder}" && ls -1) 2>/dev/null || true; }
# Everything of ours the later checks compare before and after an msiexec that must change nothing.
state() {
    entries
    for key in $(entries); do value "$key" DisplayVersion; done
    installed_files
    readme_version
    typed_value 'HKCU\Environment' PATH
}
expected_files() {
    for program in "${programs[@]}"; do basename "$program"; done
    echo README.txt
}
same_programs() {  # same_programs [<folder>]
    for program in "${programs[@]}"; do cmp -s "$program" "${1:-$folder}/$(basename "$program")" || return 1; done
}
software_key_gone() { ! wine reg query 'HKCU\Software\Kvadrel' >/dev/null 2>&1 </dev/null; }
# The checks after a removal that must leave nothing of ours, the user's PATH being <entries>.
check_nothing_left() {
    check "the folder is gone" test ! -e "$folder"
    check "the shortcut is gone" test ! -e "$shortcut"
    check "no uninstall entry is left" test -z "$(entries)"
    check "HKCU\\Software\\Kvadrel is gone" software_key_gone
    # Wine leaves the separator behind, an empty entry, which Windows itself removes.
    check "the user's PATH is what it was" test "$(path_entries)" = "$1"
}

# The installer's tables, read without Windows.
upgrade_rows() {  # upgrade_rows <installer> <version>: what the Upgrade table must hold
    local code
    code=$(property "$1" UpgradeCode)
    # 768: this version included (IncludeMinimum 256 + IncludeMaximum 512).
    printf '%s\t%s\t%s\t\t%s\t\t%s\n' "$code" 0.0.0 "$2" 768 KVADREL_OLDER_FOUND "$code" "$2" "" 2 KVADREL_NEWER_FOUND | sort
}
# Every component's key path is a value in HKCU (Root 1), as a per-user component's must be (ICE38).
components_kept_in_hkcu() {
    local keys
    keys=$(table "$1" Registry | awk -F'\t' '$2 == 1 { print $1 }')
    table "$1" Component | awk -F'\t' '{ print $6 }' | while read -r key; do
        grep -qxF "$key" <<<"$keys" || { echo "  $key is not a value in HKCU"; return 1; }
    done
}
# "<File's Version> <Language>" of each program: the version resource's FILEVERSION (the
# project's version and .0) and its language (US English, 1033).
file_versions() {
    for program in "${programs[@]}"; do
        table "$1" File | awk -F'\t' -v name="$(basename "$program")" '$3 == name { print $3, $5, $6 }'
    done
}
expected_file_versions() {
    for program in "${programs[@]}"; do echo "$(basename "$program") $version.0 1033"; done
}
sequence_of() { table "$1" "$2" | awk -F'\t' -v action="$3" '$1 == action { print $3 }'; }
install_location_set() {  # set from INSTALLDIR once it is known, before the entry is written
    local at
    at=$(sequence_of "$1" InstallExecuteSequence SetInstallLocation)
    table "$1" CustomAction | grep -qxF "$(printf 'SetInstallLocation\t51\tARPINSTALLLOCATION\t[INSTALLDIR]\t')" &&
        [ -n "$at" ] && [ "$at" -gt "$(sequence_of "$1" InstallExecuteSequence CostFinalize)" ] &&
        [ "$at" -lt "$(sequence_of "$1" InstallExecuteSequence RegisterProduct)" ]
}
dialogs_sequenced() {  # progress before the work, one dialog for each end
    local progress
    progress=$(sequence_of "$1" InstallUISequence ProgressDlg)
    [ -n "$progress" ] && [ "$progress" -lt "$(sequence_of "$1" InstallUISequence ExecuteAction)" ] &&
        [ "$(sequence_of "$1" InstallUISequence ExitDialog)" = -1 ] &&
        [ "$(sequence_of "$1" InstallUISequence UserExit)" = -2 ] &&
        [ "$(sequence_of "$1" InstallUISequence FatalError)" = -3 ] &&
        table "$1" EventMapping | grep -qxF "$(printf 'ProgressDlg\tProgressBar\tSetProgress\tProgress')"
}

install_part() {
    for pair in "$msi $version" "$later_msi $later_version" "$other_msi $version"; do
        set -- $pair
        local name
        name=$(basename "$1")
        check "the Upgrade table of $name: older versions and this one replaced, newer ones detected" \
            test "$(table "$1" Upgrade | sort)" = "$(upgrade_rows "$1" "$2")"
        check "$name: every component is kept by a value in HKCU" components_kept_in_hkcu "$1"
        check "$name: the programs' File rows carry their version resource's version and language" \
            test "$(file_versions "$1")" = "$(expected_file_versions)"
        check "$name: ARPINSTALLLOCATION is set to the folder before the entry is written" install_location_set "$1"
        check "$name: a double click shows the progress, then how it ended" dialogs_sequenced "$1"
    done
    check "each version is a product of its own" test -n "$product" -a "$product" != "$later_product"

    echo "== install $version"
    # The user's own PATH, which the folder is appended to and which must come back unchanged.
    set_path REG_SZ "$tools"
    rmdir "$programs_folder" 2>/dev/null || true
    check "before the install there is no %LOCALAPPDATA%\\Programs" test ! -e "$programs_folder"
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
    check "its InstallLocation is the folder ($(value "$key" InstallLocation))" \
        test "$(value "$key" InstallLocation)" = "$windows_folder\\"
    # Windows derives DisplayIcon from ARPPRODUCTICON; Wine 8 writes none and only keeps the icon.
    display_icon=$(value "$key" DisplayIcon)
    check "its icon is resources/kvadrel.ico" \
        cmp -s "$icon" "$([ -n "$display_icon" ] && in_wine winepath -u "$display_icon" || echo "$icon_cache/kvadrel.ico")"
    check "ARPPRODUCTICON names that icon" test "$(property "$msi" ARPPRODUCTICON)" = kvadrel.ico
    check "the folder is appended to the user's PATH" \
        test "$(path_entries | head -n 1)" = "$tools" -a "$(path_entries | wc -l)" = 2
    check "the PATH entry is the folder" has_path_entry
    check_tab_runs

    echo "== upgrade to $later_version"
    check "msiexec installs $(basename "$later_msi") over it" msiexec_qn /i "$later_msi"
    check "one uninstall entry, the later product's" test "$(entries | sed 's/.*\\//')" = "$later_product"
    check "its DisplayVersion is $later_version" test "$(value "$(entries)" DisplayVersion)" = "$later_version"
    check "the folder holds the programs and the README" test "$(installed_files)" = "$(expected_files | sort)"
    check "the README is version $later_version's" test "$(readme_version)" = "$later_version"
    check "the installed programs are the built ones" same_programs
    check "the folder is on the PATH once" test "$(path_entries | grep -icF "$windows_folder")" = 1
    check_tab_runs

    echo "== downgrade to $version"
    local before status=0
    before=$(state)
    msiexec_qn /i "$msi" || status=$?
    check "msiexec refuses $(basename "$msi") (status $status)" test "$status" -ne 0
    check "nothing changed" test "$(state)" = "$before"

    echo "== $later_version again"
    check "msiexec installs $(basename "$later_msi") again" msiexec_qn /i "$later_msi"
    check "nothing changed, one entry" test "$(state)" = "$before"

    echo "== uninstall"
    check "msiexec uninstalls it" msiexec_qn /x "$later_msi"
    check_nothing_left "$tools"
    check "the cached icons are gone" test ! -e "$icon_cache" -a ! -e "$(unix_folder APPDATA)/Microsoft/Installer/$later_product"
    check "%LOCALAPPDATA%\\Programs, which the install made, is gone" test ! -e "$programs_folder"
}

family_part() {
    check "both processors' installers are one product (one UpgradeCode)" \
        test "$(property "$other_msi" UpgradeCode)" = "$(property "$msi" UpgradeCode)"
    check "each processor's installer is a product of its own" test -n "$other_product" -a "$other_product" != "$product"
    set_path REG_SZ "$tools"
    for order in "$msi $other_msi" "$other_msi $msi"; do
        set -- $order
        local first=$1 second=$2 second_product
        second_product=$(property "$second" ProductCode)
        echo "== $(basename "$second") over $(basename "$first")"
        check "msiexec installs $(basename "$first")" msiexec_qn /i "$first"
        check "one uninstall entry, its product's" test "$(entries | sed 's/.*\\//')" = "$(property "$first" ProductCode)"
        check "msiexec installs $(basename "$second") over it" msiexec_qn /i "$second"
        check "one uninstall entry, the second one's ($(entries | sed 's/.*\\//' | tr '\n' ' '))" \
            test "$(entries | sed 's/.*\\//')" = "$second_product"
        check "the folder holds the programs and the README" test "$(installed_files)" = "$(expected_files | sort)"
        check "the installed programs are the built ones" same_programs
        check "the Start menu has the shortcut" test -f "$shortcut"
        check "the folder is on the PATH once" test "$(path_entries | grep -icF "$windows_folder")" = 1
        check_tab_runs
        check "msiexec uninstalls $(basename "$second")" msiexec_qn /x "$second"
        check_nothing_left "$tools"
    done

    echo "== $(basename "$other_msi") under $later_version"
    check "msiexec installs $(basename "$later_msi")" msiexec_qn /i "$later_msi"
    local before status=0
    before=$(state)
    msiexec_qn /i "$other_msi" || status=$?
    check "msiexec refuses the other processor's older $(basename "$other_msi") (status $status)" test "$status" -ne 0
    check "nothing changed" test "$(state)" = "$before"
    check "msiexec uninstalls $(basename "$later_msi")" msiexec_qn /x "$later_msi"
    check_nothing_left "$tools"
}

user_state_part() {
    local capitals
    capitals=$(tr '[:lower:]' '[:upper:]' <<<"$windows_folder")
    # <the user's PATH: type | value> | <once installed: the same, or with the folder appended>
    local cases=(
        "REG_SZ|$tools;<folder>\\|same"
        "REG_SZ|<folder>|same"
        "REG_SZ|C:\\a;<FOLDER>\\;C:\\b|same"
        "REG_EXPAND_SZ|<folder>;%SystemRoot%\\system32|same"
        "REG_SZ|$tools|appended"
        "none||appended"
    )
    local row type data expected before status
    for row in "${cases[@]}"; do
        IFS='|' read -r type data expected <<<"$row"
        data=${data//<folder>/$windows_folder}
        data=${data//<FOLDER>/$capitals}
        echo "== the user's PATH: $type '$data'"
        set_path "$type" "$data"
        before=$(typed_value 'HKCU\Environment' PATH)
        check "msiexec installs $(basename "$msi")" msiexec_qn /i "$msi"
        if [ "$expected" = same ]; then
            check "the PATH, which holds the folder, is left as it was ($(typed_value 'HKCU\Environment' PATH))" \
                test "$(typed_value 'HKCU\Environment' PATH)" = "$before"
        else
            check "the folder is appended to the PATH ($(value 'HKCU\Environment' PATH))" \
                test "$(path_entries)" = "$(printf '%s\n' "$data" | sed '/^$/d'; echo "$windows_folder\\")"
        fi
        check "msiexec uninstalls it" msiexec_qn /x "$msi"
        if [ "$expected" = same ]; then
            check "the user's PATH is left as it was ($(typed_value 'HKCU\Environment' PATH))" \
                test "$(typed_value 'HKCU\Environment' PATH)" = "$before"
        else
            check "the user's PATH is what it was" test "$(path_entries)" = "$(printf '%s\n' "$data" | sed '/^$/d')"
        fi
    done

    echo "== the user's own PATH entry through an upgrade"
    set_path REG_SZ "$windows_folder"
    before=$(typed_value 'HKCU\Environment' PATH)
    check "msiexec installs $(basename "$msi")" msiexec_qn /i "$msi"
    check "msiexec installs $(basename "$later_msi") over it" msiexec_qn /i "$later_msi"
    check "the PATH is left as it was" test "$(typed_value 'HKCU\Environment' PATH)" = "$before"
    check "msiexec uninstalls it" msiexec_qn /x "$later_msi"
    check "the user's PATH keeps the user's entry" test "$(typed_value 'HKCU\Environment' PATH)" = "$before"

    echo "== a %LOCALAPPDATA%\\Programs of the user's own"
    set_path REG_SZ "$tools"
    mkdir -p "$programs_folder"
    check "msiexec installs $(basename "$msi") into an empty Programs folder of the user's" msiexec_qn /i "$msi"
    check "msiexec uninstalls it" msiexec_qn /x "$msi"
    check_nothing_left "$tools"
    check "the Programs folder, which was there before, is left" test -d "$programs_folder"
    rmdir "$programs_folder"
    check "msiexec installs $(basename "$msi") where there is no Programs folder" msiexec_qn /i "$msi"
    mkdir "$programs_folder/Other"
    check "msiexec uninstalls it, another program's folder being in Programs meanwhile" msiexec_qn /x "$msi"
    check "the other program's folder is left" test -d "$programs_folder/Other"
}

custom_folder_part() {
    local custom='C:\KvadrelTest\Kv2' custom_folder before
    custom_folder=$(in_wine winepath -u "$custom" | sed 's|/$||')
    set_path REG_SZ "$tools"
    echo "== $(basename "$msi") into $custom"
    check "msiexec installs $(basename "$msi") with INSTALLDIR=$custom" msiexec_qn /i "$msi" "INSTALLDIR=$custom"
    check "that folder holds the programs and the README" \
        test "$(installed_files "$custom_folder")" = "$(expected_files | sort)"
    check "nothing went into the usual folder" test ! -e "$folder"
    check "its InstallLocation is that folder" test "$(value "$(entries)" InstallLocation)" = "$custom\\"
    check "that folder is appended to the user's PATH ($(value 'HKCU\Environment' PATH))" \
        test "$(path_entries)" = "$(printf '%s\n%s\\' "$tools" "$custom")"
    check_tab_runs

    echo "== $(basename "$other_msi") over it"
    check "msiexec installs $(basename "$other_msi") over it" msiexec_qn /i "$other_msi"
    check "one uninstall entry, the other processor's" test "$(entries | sed 's/.*\\//')" = "$other_product"
    check "it went into the same folder" test "$(installed_files "$custom_folder")" = "$(expected_files | sort)"
    check "the programs there are the built ones" same_programs "$custom_folder"
    check "nothing went into the usual folder" test ! -e "$folder"
    check "that folder is on the PATH once, after the user's ($(value 'HKCU\Environment' PATH))" \
        test "$(path_entries)" = "$(printf '%s\n%s\\' "$tools" "$custom")"
    check_tab_runs

    echo "== uninstall"
    check "msiexec uninstalls it" msiexec_qn /x "$other_msi"
    check "the folder it went into is gone" test ! -e "$custom_folder"
    check_nothing_left "$tools"

    # <the user's entry>: the folder as given, with the closing backslash, in capitals
    local entry
    for entry in "$custom" "$custom\\" "$(tr '[:lower:]' '[:upper:]' <<<"$custom")"; do
        echo "== $custom on the user's PATH already, as '$entry'"
        set_path REG_SZ "$tools;$entry"
        before=$(typed_value 'HKCU\Environment' PATH)
        check "msiexec installs $(basename "$msi") with INSTALLDIR=$custom" msiexec_qn /i "$msi" "INSTALLDIR=$custom"
        check "the PATH is left as it was ($(value 'HKCU\Environment' PATH))" \
            test "$(typed_value 'HKCU\Environment' PATH)" = "$before"
        check "msiexec installs $(basename "$later_msi") over it" msiexec_qn /i "$later_msi"
        check "the upgrade went into that folder too" test "$(readme_version_in "$custom_folder")" = "$later_version"
        check "the PATH is still as it was ($(value 'HKCU\Environment' PATH))" \
            test "$(typed_value 'HKCU\Environment' PATH)" = "$before"
        check "msiexec uninstalls it" msiexec_qn /x "$later_msi"
        check "the folder is gone" test ! -e "$custom_folder"
        check "the user's PATH keeps the user's entry" test "$(typed_value 'HKCU\Environment' PATH)" = "$before"
    done
}

case $part in
    install) install_part ;;
    family) family_part ;;
    user_state) user_state_part ;;
    custom_folder) custom_folder_part ;;
    *) echo "msi_test.sh: no part '$part' (install, family, user_state, custom_folder)"; exit 2 ;;
esac
check_summary
