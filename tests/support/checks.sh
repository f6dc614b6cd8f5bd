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

check_summary() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
