#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer as a double click runs it (msiexec /i, the full interface), under Wine in a private
# X server, in a prefix of the test's own: it shows its progress (a dialog with a progress bar
# that the installation moves), then says that Kvadrel is installed, in Russian, until Готово
# (Finish) is pressed; removing it (msiexec /x, as Apps & Features does) shows the same and says
# it is removed; a downgrade is refused with a Russian message, then a dialog that nothing changed.
#   msi_ui_test.sh <wine_run.sh> <prefix folder> <installer> <version> <later installer> <dialog_probe.exe>
set -eEuo pipefail
trap 'echo "FAILED: the test stopped at line $LINENO: $BASH_COMMAND"' ERR
wine_run=$1
prefix=$2
msi=$3
version=$4
later_msi=$5
probe_program=$6
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/x_session.sh"
. "$here/../support/checks.sh"

x_session_start
"$wine_run" "$prefix" --stop
rm -rf "$prefix"
"$wine_run" "$prefix" --boot
# A passed run's prefix (more than a gigabyte) goes; a failed one's stays, to be looked into.
trap 'status=$?; "$wine_run" "$prefix" --stop; x_session_stop; [ "$status" = 0 ] && rm -rf "$prefix"; exit "$status"' EXIT
. "$here/../../tools/wine_env.sh"
wine_env "$(cd "$prefix" && pwd)"
WINEDLLOVERRIDES+=";winemenubuilder.exe=d"
local_folder=$(wine cmd /c echo %LOCALAPPDATA% </dev/null 2>/dev/null | tr -d '\r')
folder=$(wine winepath -u "$local_folder" </dev/null 2>/dev/null | sed 's|/$||')/Programs/Kvadrel

# The visible windows' texts, and the controls of the window that holds <text>.
windows() { "$wine_run" "$prefix" "$probe_program" 2>/dev/null; }
controls_of() {  # controls_of <text of one of its controls>
    windows | awk -v text="$1" '/^window / { n++ } { w[n] = w[n] $0 "\n" } index($0, text) { hit = n } END { printf "%s", w[hit] }'
}
until_shown() {  # until_shown <seconds> <text>: polls until a window shows a control with <text>
    local seconds=$1
    for _ in $(seq $((seconds * 2))); do
        windows | grep -qF -- "$2" && return 0
        sleep 0.5
    done
    return 1
}
lacks() { ! grep -qF -- "$1" <<<"$2"; }
press_return() {  # the dialog that shows <text> takes Return, which presses its default button
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)
    [ -n "$id" ] && focus_window "$id" && xdotool key Return
}
# Wine's trace of its dialogs: which it made, with the texts of their controls as the Control table
# has them (before Windows Installer fills in the properties), and the progress events that
# reached a bar. msiexec's own log says nothing of what was on the screen.
# Wine writes a character outside ASCII as a backslash and four hex digits.
decode() { python3 -c 'import re, sys; print(re.sub(r"\\([0-9a-f]{4})", lambda m: chr(int(m[1], 16)), sys.stdin.read()), end="")'; }
made_dialogs() {
    sed -n 's/.*trace:msi:dialog_create L"\([^"]*\)".*/\1/p' "$1" | grep -x -e ProgressDlg -e ExitDialog -e UserExit -e FatalError | sort -u
}
dialog_controls() { sed -n "s/.*trace:msi:dialog_create_window Dialog L\"$2\" control L\"\\(.*\\)\" hwnd.*/\\1/p" "$1" | decode; }

run_msiexec() {  # run_msiexec <trace file> <msiexec arguments...>: in the background, $pid
    local trace=$1
    shift
    WINEDEBUG=trace+msi wine msiexec "$@" </dev/null >/dev/null 2>"$trace" &
    pid=$!
}

echo "== a double click on $(basename "$msi")"
trace=$prefix/install.trace
run_msiexec "$trace" /i "Z:${msi//\//\\}"
done_text="Kvadrel $version установлен."
check "a dialog says '$done_text'" until_shown 120 "$done_text"
shown=$(controls_of "$done_text")
echo "$shown" | sed 's/^/  /'
check "it says where to find it" grep -qF "Он есть в меню «Пуск», а kvadrel-tab запускается по имени" <<<"$shown"
check "its button is Готово" grep -qx "control Button Готово" <<<"$shown"
check "Return presses it" press_return Kvadrel
wait_exit
check "msiexec ends with status 0 ($exit_code)" test "$exit_code" = 0
check "Kvadrel is installed" test -f "$folder/kvadrel.exe"
check "the dialogs shown were the progress and the closing one ($(made_dialogs "$trace" | tr '\n' ' '))" \
    test "$(made_dialogs "$trace" | tr '\n' ' ')" = "ExitDialog ProgressDlg "
progress=$(dialog_controls "$trace" ProgressDlg)
echo "$progress" | sed 's/^/  progress: /'
check "the progress says 'Устанавливается [ProductName] [ProductVersion]…'" \
    grep -qxF "Устанавливается [ProductName] [ProductVersion]…" <<<"$progress"
check "it had a Cancel button, Отмена" grep -qx "Отмена" <<<"$progress"
moved=$(grep -c 'trace:msi:dialog_event_handler.*event L"SetProgress"\|firing event L"SetProgress"' "$trace" || true)
check "its progress bar was moved ($moved progress events)" test "$moved" -gt 0
check "the bar takes them" grep -q 'dialog L"ProgressDlg" event L"SetProgress" control L"ProgressBar"' "$trace"

echo "== removing it as Apps & Features does (msiexec /x)"
trace=$prefix/remove.trace
run_msiexec "$trace" /x "Z:${msi//\//\\}"
removed_text="Kvadrel $version удалён."
check "a dialog says '$removed_text'" until_shown 120 "$removed_text"
shown=$(controls_of "$removed_text")
echo "$shown" | sed 's/^/  /'
check "and not that it is installed" lacks "$done_text" "$shown"
check "Return closes it" press_return Kvadrel
wait_exit
check "msiexec ends with status 0 ($exit_code)" test "$exit_code" = 0
check "Kvadrel is gone" test ! -e "$folder"
check "the progress shows 'Удаляется [ProductName] [ProductVersion]…' instead of installing" \
    grep -q 'msi_dialog_set_control_condition L"Show" control L"Removing"' "$trace"

echo "== a double click on $(basename "$msi") where a later version is installed"
wine msiexec /qn /i "Z:${later_msi//\//\\}" </dev/null >/dev/null 2>&1
trace=$prefix/downgrade.trace
run_msiexec "$trace" /i "Z:${msi//\//\\}"
refusal="Уже установлена более новая версия Kvadrel. Чтобы установить эту, сначала удалите ту."
check "a box says '$refusal'" until_shown 120 "$refusal"
caption=$(controls_of "$refusal" | sed -n 's/^window //p')
check "OK closes it" press_return "$caption"
failed_text="Установка Kvadrel не завершена. Ничего не изменено."
check "then a dialog says '$failed_text'" until_shown 60 "$failed_text"
check "Return closes it" press_return Kvadrel
wait_exit
check "msiexec ends with a status that is not 0 ($exit_code)" test "$exit_code" != 0 -a "$exit_code" != running
check "the later version is still there" test -f "$folder/kvadrel.exe"
check_summary
