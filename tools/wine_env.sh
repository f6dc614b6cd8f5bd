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
    # Wine reads a program's arguments in the locale's character set, and they are UTF-8 here. A
    # caller outside any UTF-8 locale (a login shell in POSIX's) gets C.UTF-8's characters, the
    # rest of its locale as it was; a UTF-8 locale the caller chose, Russian say, stays.
    if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
        if [ -n "${LC_ALL:-}" ]; then export LC_ALL=C.UTF-8; else export LC_CTYPE=C.UTF-8; fi
    fi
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
