#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/setup.sh's judgement of dpkg's package states, its wait for another package manager's
# lock, on a lock file of the test's own, and whom it asks for what, with a fake dpkg, apt and
# sudo: root or sudo only for what is missing, nothing at all when nothing is.
#   setup_test.sh <source folder>
set -uo pipefail
. "$1/tests/support/checks.sh"
. "$1/tools/setup.sh" --functions
set +e
work=$(mktemp -d)
trap 'kill "$holder" "${waiter:-}" 2>/dev/null; rm -rf "$work"' EXIT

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

# A lock as apt takes it (fcntl), held until the test releases it by creating $work/release (or
# for ten minutes, should the test die): no case depends on how fast the machine is.
lock=$work/lock-frontend
: >"$lock"
python3 -c '
import fcntl, os, sys, time
f = open(sys.argv[1], "w")
fcntl.lockf(f, fcntl.LOCK_EX)
print("held", flush=True)
deadline = time.monotonic() + 600
while not os.path.exists(sys.argv[2]) and time.monotonic() < deadline:
    time.sleep(0.05)' "$lock" "$work/release" >"$work/held" &
holder=$!
wait_until() {  # wait_until <seconds> <command...>: whether the command came true in time
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.05
    done
}
wait_until 60 test -s "$work/held"
check "the lock's holder is found" test "$(lock_holder "$lock")" = "$holder"
check "a free lock has no holder" test -z "$(lock_holder "$work/held")"

package_manager_locks=("$lock")
lock_wait=1
(wait_for_package_manager) >"$work/out" 2>&1
status=$?
check "a lock held longer than the wait ends the set-up (status $status)" test "$status" = 1
check "and says who holds it" grep -q "still held by process $holder" "$work/out"
# The wait, in the background, says so while the lock is held; the lock is released only then.
lock_wait=600
(wait_for_package_manager) >"$work/out" 2>&1 &
waiter=$!
check "the set-up says it waits for the lock" \
    wait_until 60 grep -q "waiting for another package manager (process $holder" "$work/out"
: >"$work/release"
not_running() { ! kill -0 "$1" 2>/dev/null; }
check "and goes on once it is released" wait_until 60 not_running "$waiter"
wait "$waiter"
status=$?
check "with status 0 ($status), the lock free" test "$status" = 0 -a -z "$(lock_holder "$lock")"

# The set-up itself, on a PATH of fakes and of the few real tools it needs besides: a system that
# has the packages of $fake/installed and the locales of $fake/locales, a user of id $fake/uid,
# and sudo only where the case asks for it. Every call of the fakes goes into $fake/calls.
fake=$work/fake
mkdir -p "$fake/bin"
for tool in bash sh sed awk grep cat tr mkdir dirname head cut sort; do
    ln -s "$(command -v "$tool")" "$fake/bin/$tool"
done
fake_tool() {  # fake_tool <name> <body>
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n%s\n' "$1" "$fake" "$2" >"$fake/bin/$1"
    chmod +x "$fake/bin/$1"
}
fake_tool dpkg-query 'eval "last=\${$#}"; grep -qx "$last" "'"$fake"'/installed" && echo "install ok installed"'
fake_tool apt-get 'exit 0'
fake_tool dpkg 'case $1 in --print-architecture) echo amd64 ;; --print-foreign-architectures) cat "'"$fake"'/foreign" ;; esac'
fake_tool id 'cat "'"$fake"'/uid"'
fake_tool locale 'cat "'"$fake"'/locales"'
fake_tool locale-gen 'printf "ru_RU.utf8\nen_US.utf8\n" >>"'"$fake"'/locales"'
fake_tool localedef 'echo "$4" >>"'"$fake"'/locales"'
fake_tool tee 'cat >/dev/null'
printf '#!/bin/bash\necho "sudo $*" >>"%s/calls"\nexec "$@"\n' "$fake" >"$fake/sudo-command"
chmod +x "$fake/sudo-command"
mapfile -t every_package < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$1/tools/debian-packages.txt")

# run_setup <uid> <sudo: yes or no> <locales> <the packages not installed...>: its status, its
# output in $fake/out, the calls in $fake/calls.
setup_script=$1/tools/setup.sh
run_setup() {
    local uid=$1 sudo=$2 locales=$3 p
    shift 3
    : >"$fake/calls"
    : >"$fake/foreign"
    echo "$uid" >"$fake/uid"
    tr ' ' '\n' <<<"$locales" >"$fake/locales"
    rm -f "$fake/bin/sudo"
    [ "$sudo" = yes ] && ln -s "$fake/sudo-command" "$fake/bin/sudo"
    for p in "${every_package[@]}"; do
        [[ " $* " == *" $p "* ]] || echo "$p"
    done >"$fake/installed"
    PATH=$fake/bin bash "$setup_script" >"$fake/out" 2>&1
}
calls() { grep -vE '^(dpkg-query|locale -a|id|dpkg --print)' "$fake/calls" | sed 's/ *$//' | tr '\n' ';'; }
both_locales="ru_RU.utf8 en_US.utf8"

# Each case, its fields between ~: who, whether sudo is there, the locales there, the packages
# missing; the status, the calls beyond the looks at the system (sudo's and what it runs, as an
# extended regular expression: /etc/locale.gen is the real one), and a text of the output (none:
# no output).
while IFS='~' read -r what uid sudo locales missing status expected_calls text; do
    # shellcheck disable=SC2086
    run_setup "$uid" "$sudo" "${locales:-$both_locales}" $missing
    got_status=$?
    check "$what: status $got_status" test "$got_status" = "$status"
    check "$what: calls '$(calls)'" grep -qxE -- "$expected_calls" <<<"$(calls)"
    if [ -n "$text" ]; then
        check "$what: says '$text'" grep -qF -- "$text" "$fake/out"
    else
        check "$what: says nothing" test ! -s "$fake/out"
    fi
    [ "$got_status" = "$status" ] || sed 's/^/  setup: /' "$fake/out"
done <<'CASES'
a user without sudo, everything there~1000~no~~~0~~
a user with sudo, everything there~1000~yes~~~0~~
root, everything there~0~no~~~0~~
a user with sudo, two packages missing~1000~yes~~scdoc mandoc~0~sudo apt-get -o DPkg::Lock::Timeout=600 update -q;apt-get -o DPkg::Lock::Timeout=600 update -q;sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends scdoc mandoc;apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends scdoc mandoc;~setup: installing scdoc mandoc
root, a package missing~0~no~~scdoc~0~apt-get -o DPkg::Lock::Timeout=600 update -q;apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends scdoc;~setup: installing scdoc
a user without sudo, a package missing~1000~no~~scdoc~1~~  apt-get install scdoc
a user with sudo, the 32-bit Wine missing~1000~yes~~wine32:i386~0~sudo dpkg --add-architecture i386;dpkg --add-architecture i386;sudo apt-get -o DPkg::Lock::Timeout=600 update -q;apt-get -o DPkg::Lock::Timeout=600 update -q;sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends wine32:i386;apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends wine32:i386;~setup: adding the i386 architecture
a user with sudo, the Russian locale missing~1000~yes~en_US.utf8~~0~(sudo tee -a /etc/locale.gen;tee -a /etc/locale.gen;)?sudo locale-gen;locale-gen;|sudo localedef -i ru_RU -f UTF-8 ru_RU.UTF-8;localedef -i ru_RU -f UTF-8 ru_RU.UTF-8;~setup: generating the ru_RU.UTF-8 locale
a user without sudo, the Russian locale missing~1000~no~en_US.utf8~~1~~localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
CASES

check_summary
