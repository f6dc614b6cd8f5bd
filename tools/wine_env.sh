# SPDX-License-Identifier: MIT
# Sourced by wine_run.sh, the installer test and the Wine start-up benchmark: the environment
# every Windows program here runs in.
#   wine_env <prefix folder, absolute>
wine_env() {
    export WINEPREFIX=$1/prefix
    export WINEDEBUG=${WINEDEBUG:--all}
    # No Mono or Gecko installer prompts: nothing here needs .NET or a browser engine. The caller's
    # own overrides come after, and so win.
    export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
}
