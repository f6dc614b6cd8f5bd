# SPDX-License-Identifier: MIT
# Sourced by wine_run.sh, the installer test and the Wine start-up benchmark, and read by
# kvadrel-tab's end-to-end driver (`wine_env.sh --print PREFIX`): the environment every Windows
# program here runs in, and the one rule for a start that Wine did not make.
#   wine_env <prefix folder, absolute>
#   wine_not_started <status> <files with what the run said...>
wine_env() {
    export WINEPREFIX=$1/prefix
    export WINEDEBUG=${WINEDEBUG:--all}
    # No Mono or Gecko installer prompts: nothing here needs .NET or a browser engine. The caller's
    # own overrides come after, and so win.
    export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
    # Under heavy load Wine now and then fails to start a program, which so never ran, and says in
    # English: "Application could not be started, or no application associated with the specified
    # file. ShellExecuteEx failed: Internal error." Wine translates this into the locale's
    # language, all but the function's name, which is what is looked for.
    export KVADREL_WINE_NOT_STARTED=ShellExecuteEx
}

wine_not_started() {
    local status=$1
    shift
    [ "$status" != 0 ] && grep -qF "$KVADREL_WINE_NOT_STARTED" "$@"
}

if [ "${1:-}" = --print ]; then
    wine_env "$2"
    env -0
fi
