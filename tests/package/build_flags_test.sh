#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# debian/rules' flags, as the configured build compiles and links with them: Debian's hardening,
# the developers' -O3 and NDEBUG on top, no -Werror, and what DEB_BUILD_OPTIONS asks for
# (noopt: -O0, and so no fortify; nocheck: no tests built). Configured only, from the tree's files
# as the source package has them.
#   build_flags_test.sh <source folder> <work folder>
set -uo pipefail
source=$1
work=$2
. "$(dirname "$0")/../support/checks.sh"
bash "$source/tools/debian_build.sh" "$work" --unpack-only >"$work.log" 2>&1 || { cat "$work.log"; exit 1; }
tree=$(ls -d "$work"/kvadrel-*/)

# flags_of <DEB_BUILD_OPTIONS>: the compiler's and the linker's options for the core, one a line.
flags_of() {
    rm -rf "$tree/obj-x86_64-linux-gnu"
    # As dh runs an override: its options (the build system) in DH_INTERNAL_OPTIONS.
    (cd "$tree" && DH_INTERNAL_OPTIONS=-O--buildsystem=cmake DEB_BUILD_OPTIONS=$1 \
        debian/rules override_dh_auto_configure) >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log" >&2; return 1; }
    python3 - "$tree/obj-x86_64-linux-gnu" <<'PYTHON'
import json, re, shlex, sys
commands = json.load(open(sys.argv[1] + '/compile_commands.json'))
command = next(c['command'] for c in commands if c['file'].endswith('core/src/rms.cpp'))
print('\n'.join(shlex.split(command)))
# debian/rules builds with Make: the program's link line is in its link.txt.
try:
    link = shlex.split(open(sys.argv[1] + '/cli/CMakeFiles/kvadrel-tab.dir/link.txt').read())
    print('\n'.join('link:' + f for f in link if f.startswith('-Wl,')))
except FileNotFoundError:
    print('link:none')
tests = re.search(r'^KVADREL_BUILD_TESTS:BOOL=(.*)$', open(sys.argv[1] + '/CMakeCache.txt').read(), re.M)
print('tests:' + tests.group(1))
PYTHON
}
last_optimization() { grep -E '^-O[0-9s]$' <<<"$flags" | tail -n1; }
has() { grep -qxF -- "$1" <<<"$flags"; }
lacks() { ! grep -qE -- "$1" <<<"$flags"; }

for options in "" "parallel=2 nostrip"; do
    what="DEB_BUILD_OPTIONS='$options'"
    flags=$(flags_of "$options") || { check "$what: debian/rules configures" false; continue; }
    check "$what: -O3 comes last ($(last_optimization))" test "$(last_optimization)" = -O3
    for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -DNDEBUG -g link:-Wl,-z,relro link:-Wl,-z,now tests:ON; do
        check "$what: $flag" has "$flag"
    done
    check "$what: dpkg-buildflags' flags once, not again from CMake" \
        test "$(grep -cxF -- -fstack-protector-strong <<<"$flags")" = 1
    check "$what: no -Werror" lacks '^-Werror$'
done

what="DEB_BUILD_OPTIONS='noopt nocheck'"
flags=$(flags_of "noopt nocheck") || check "$what: debian/rules configures" false
check "$what: -O0 comes last ($(last_optimization))" test "$(last_optimization)" = -O0
check "$what: no -O3" lacks '^-O3$'
check "$what: no fortify, which needs the optimizer" lacks _FORTIFY_SOURCE
check "$what: still stack-protected" has -fstack-protector-strong
check "$what: still bind-now" has link:-Wl,-z,now
check "$what: the tests are not built" has tests:OFF

check_summary
