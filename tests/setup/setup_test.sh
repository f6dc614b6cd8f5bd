#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/setup.sh's judgement of dpkg's package states, and its wait for another package manager's
# lock, on a lock file of the test's own.
#   setup_test.sh <source folder>
set -uo pipefail
. "$1/tests/support/checks.sh"
. "$1/tools/setup.sh" --functions
set +e
work=$(mktemp -d)
trap 'kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT

# dpkg-query -W -f='${Status}' output, and whether the package counts as there.
while read -r expected status; do
    if package_usable "$status"; then got=usable; else got=missing; fi
    check "'$status' is $expected" test "$got" = "$expected"
done <<'STATES'
usable install ok installed
usable hold ok installed
usable deinstall ok installed
usable install ok triggers-pending
usable install ok triggers-awaited
missing install ok half-configured
missing install ok unpacked
missing install reinstreq half-installed
missing install reinstreq installed
missing deinstall ok config-files
missing unknown ok not-installed
missing
STATES

# A lock as apt takes it (fcntl), held for two seconds.
lock=$work/lock-frontend
: >"$lock"
python3 -c '
import fcntl, sys, time
f = open(sys.argv[1], "w")
fcntl.lockf(f, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(float(sys.argv[2]))' "$lock" 2 >"$work/held" &
holder=$!
for _ in $(seq 50); do [ -s "$work/held" ] && break; sleep 0.1; done
check "the lock's holder is found" test "$(lock_holder "$lock")" = "$holder"
check "a free lock has no holder" test -z "$(lock_holder "$work/held")"

package_manager_locks=("$lock")
lock_wait=1
(wait_for_package_manager) >"$work/out" 2>&1
status=$?
check "a lock held longer than the wait ends the set-up (status $status)" test "$status" = 1
check "and says who holds it" grep -q "still held by process $holder" "$work/out"
lock_wait=30
start=$SECONDS
wait_for_package_manager >"$work/out" 2>&1
check "the set-up says it waits for the lock" grep -q "waiting for another package manager (process $holder" "$work/out"
check "and goes on once it is released" test $((SECONDS - start)) -lt 10 -a -z "$(lock_holder "$lock")"

check_summary
