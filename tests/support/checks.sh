# SPDX-License-Identifier: MIT
# Sourced by the shell tests: each check prints one line, ok or FAILED, and check_summary ends the
# test with the count and a status that says whether all passed.
passed=0
failed=0

check() {  # check <description> <command...>
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
        passed=$((passed + 1))
    else
        echo "FAILED: $what"
        failed=$((failed + 1))
    fi
}

check_debian_package() {  # check_debian_package <.deb> <folder for the logs>
    local deb=$1 work=$2 status
    lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" >"$work/lintian.log" 2>&1
    status=$?
    check "lintian --pedantic finds no tag that is not overridden (exit status $status)" test "$status" = 0
    grep -v 'root privileges' "$work/lintian.log" | sed 's/^/  lintian: /'
    if command -v apt-get >/dev/null; then
        check "apt-get could install it here (dependencies satisfiable)" \
            sh -c "apt-get install --simulate --no-install-recommends '$deb' >'$work/apt.log' 2>&1 || { cat '$work/apt.log'; false; }"
    fi
}

check_summary() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
