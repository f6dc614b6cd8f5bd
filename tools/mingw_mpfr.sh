#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# GMP and MPFR for the MinGW-w64 trees, static, from Debian's own source packages: Debian has no
# MinGW build of either. cmake/mpfr-mingw.cmake runs it.
#   mingw_mpfr.sh sources <folder>
#       fetches the pinned source packages into <folder> with apt, which checks them against the
#       archive's signed Release file, and unpacks them with dpkg-source, which checks the .dsc's
#       hashes and applies Debian's patches. Once for all the trees that share <folder>.
#   mingw_mpfr.sh gmp|mpfr <folder> <triplet> <C compiler> <build folder> <prefix> <jobs>
#       configures and builds one of them for <triplet> in <build folder> and installs it into
#       <prefix> (headers, the static library, the licence texts). Their own test suites do not run.
#   mingw_mpfr.sh libraries <folder> <triplet> <C compiler> <prefix> <jobs>
#       both, built once per triplet into <folder>/<triplet> and copied from there into <prefix>:
#       every tree of a checkout that shares <folder> (a Windows tree, its reproducibility check's
#       second tree) links the same build. It is built again when anything it is made of changes:
#       this script, the compiler, the assembler, the archiver or the sources.
#   mingw_mpfr.sh same <prefix> <prefix>
#       whether two such prefixes hold the same bytes: the headers, libraries and licence texts.
set -euo pipefail

# The versions built, each pinned by its .dsc's SHA-256, which pins every file the .dsc names.
# Bookworm's: the versions of the libmpfr-dev and libgmp-dev the Linux build links.
packages=(
    "gmp 2:6.2.1+dfsg1-1.1 gmp_6.2.1+dfsg1-1.1.dsc 2831ed4f83bc3304c2403474b335652ab2dc507cd517de44414d9142171748f0"
    "mpfr4 4.2.0-1 mpfr4_4.2.0-1.dsc bfd38815d4d79f9ea3f14d94f61a075a0914ecbe4ef9666b7f6597340a60c250"
)

fail() { echo "mingw_mpfr.sh: $*" >&2; exit 1; }

# run <log> <command...>: the command's output in <log>, and its end on the terminal if it fails.
run() {
    local log=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        echo "mingw_mpfr.sh: failed: $*" >&2
        echo "mingw_mpfr.sh: the end of $log:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}

# The unpacked source folder of package <name> in <folder>.
source_folder() {
    local entry
    for entry in "${packages[@]}"; do
        read -r name version _ _ <<<"$entry"
        [ "$name" = "$2" ] && { echo "$1/$name-${version#*:}"; return; }
    done
    fail "no package $2"
}

fetch() {
    local folder=$1 entry name version dsc sha missing=() wanted=()
    for entry in "${packages[@]}"; do
        read -r name version dsc sha <<<"$entry"
        wanted+=("$name=$version")
        [ -f "$folder/download/$dsc" ] || missing+=("$name=$version")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        # apt with a sources list, package lists and cache of its own: the system's stay untouched.
        local apt=$folder/apt fresh=$folder/download.new
        rm -rf "$apt" "$fresh"
        mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$fresh"
        cat >"$apt/parts/debian.sources" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
        local options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/parts"
                       -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
        echo "mingw_mpfr.sh: fetching ${wanted[*]} from Debian's archive" >&2
        run "$folder/apt-update.log" apt-get "${options[@]}" update
        run "$folder/apt-source.log" bash -c 'cd "$1" && shift && exec "$@"' - "$fresh" \
            apt-get "${options[@]}" source --only-source --download-only "${wanted[@]}"
        rm -rf "$folder/download"
        mv "$fresh" "$folder/download"
        rm -rf "$apt"
    fi
    for entry in "${packages[@]}"; do
        read -r name version dsc sha <<<"$entry"
        local got
        got=$(sha256sum "$folder/download/$dsc" | cut -d' ' -f1)
        [ "$got" = "$sha" ] || fail "$folder/download/$dsc is not the pinned one (SHA-256 $got, not $sha)"
        grep -qx "Version: $version" "$folder/download/$dsc" || fail "$folder/download/$dsc is not version $version"
    done
}

unpack() {
    local folder=$1 entry name version dsc sha target
    for entry in "${packages[@]}"; do
        read -r name version dsc sha <<<"$entry"
        target=$(source_folder "$folder" "$name")
        [ -f "$target/.unpacked" ] && continue
        rm -rf "$target" "$target.new"
        # dpkg-source warns that it has no key to check the .dsc's signature with: apt has checked it.
        run "$target.log" dpkg-source -x "$folder/download/$dsc" "$target.new"
        if [ "$name" = gmp ]; then
            # Debian's patches leave GMP's documentation out of configure.ac and Makefile.am, and its
            # build regenerates the rest (dh_autoreconf); so this one.
            run "$target.autoreconf.log" bash -c 'cd "$1" && autoreconf -f -i' - "$target.new"
        fi
        touch "$target.new/.unpacked"
        mv "$target.new" "$target"
    done
}

sources() {
    local folder=$1
    mkdir -p "$folder"
    folder=$(cd "$folder" && pwd)
    # Both Windows trees may build at once: one fetches, the other waits for it.
    exec 9>"$folder/.lock"
    flock 9
    fetch "$folder"
    unpack "$folder"
}

# build gmp|mpfr <folder> <triplet> <C compiler> <build folder> <prefix> <jobs>
build() {
    local what=$1 folder=$2 triplet=$3 cc=$4 work=$5 prefix=$6 jobs=$7 src
    src=$(source_folder "$folder" "$([ "$what" = gmp ] && echo gmp || echo mpfr4)")
    [ -f "$src/.unpacked" ] || fail "$src is not unpacked: run mingw_mpfr.sh sources $folder first"
    rm -rf "$work"
    mkdir -p "$work/build" "$prefix/share/licenses/$what"
    prefix=$(cd "$prefix" && pwd)
    work=$(cd "$work" && pwd)
    # No folder's name in the objects: the exes that link them are the same bytes wherever built.
    local maps="-ffile-prefix-map=$src=$what -ffile-prefix-map=$work/build=$what -ffile-prefix-map=$prefix=prefix"
    # The build machine named without probing its processor (GMP's config.guess would), and
    # the host by its triplet alone, which GMP takes for the generic processor of that family:
    # code for any i686 or x86-64 Windows, the same wherever it is built.
    local guess=config.guess
    [ "$what" = gmp ] && guess=configfsf.guess
    local common=(--build="$(sh "$src/$guess")"
                  --host="$triplet" --prefix="$prefix" --enable-static --disable-shared
                  --disable-maintainer-mode CC="$cc" CPPFLAGS="$maps")
    local options=()
    if [ "$what" = gmp ]; then
        options=(CC_FOR_BUILD=gcc)
    else
        # Thread-safe (its caches in thread-local storage, which MinGW-w64's GCC emulates), as
        # Debian's libmpfr is; without the decimal and __float128 conversions, which nothing uses.
        options=(--with-gmp="$prefix" --enable-thread-safe --disable-decimal-float --disable-float128)
    fi
    cd "$work/build"
    run "$work/configure.log" "$src/configure" "${common[@]}" "${options[@]}"
    if [ "$what" = gmp ]; then
        run "$work/build.log" make -j"$jobs"
        run "$work/install.log" make install
        cp "$src/COPYING.LESSERv3" "$src/COPYINGv3" "$prefix/share/licenses/gmp/"
    else
        run "$work/build.log" make -C src -j"$jobs"
        run "$work/install.log" make -C src install
        cp "$src/COPYING.LESSER" "$src/COPYING" "$prefix/share/licenses/mpfr/"
    fi
}

# What the libraries' bytes depend on, besides the sources the .dsc files pin: one line each.
ingredients() {  # ingredients <triplet> <C compiler>
    local triplet=$1 cc=$2 tool path
    sha256sum "${BASH_SOURCE[0]}" | cut -d' ' -f1
    echo "$triplet $cc"
    for tool in "$cc" "$("$cc" -print-prog-name=cc1)" "$triplet-as" "$triplet-ar" "$triplet-ranlib" "$triplet-nm"; do
        path=$(command -v "$tool") || fail "no $tool"
        sha256sum "$(readlink -f "$path")" | cut -d' ' -f1
    done
    printf '%s\n' "${packages[@]}"
}

# What a prefix holds that matters: the headers, the static libraries, the licence texts (libtool's
# .la files and pkg-config's name the prefix, and nothing reads them).
shipped_files() { (cd "$1" && find include lib/*.a share/licenses -type f | LC_ALL=C sort); }

# libraries <folder> <triplet> <C compiler> <prefix> <jobs>
libraries() {
    local folder=$1 triplet=$2 cc=$3 prefix=$4 jobs=$5 shared key file
    [ -d "$folder" ] || fail "no folder $folder: run mingw_mpfr.sh sources $folder first"
    shared=$(cd "$folder" && pwd)/$triplet
    mkdir -p "$shared"
    # Two trees of one processor may build at once: one builds, the other waits and copies.
    exec 8>"$shared/.lock"
    flock 8
    key=$(ingredients "$triplet" "$cc")
    if [ "$(cat "$shared/prefix/.ingredients" 2>/dev/null)" != "$key" ]; then
        rm -rf "$shared/prefix"
        # In a subshell: build changes the folder.
        (build gmp "$folder" "$triplet" "$cc" "$shared/gmp" "$shared/prefix" "$jobs")
        (build mpfr "$folder" "$triplet" "$cc" "$shared/mpfr" "$shared/prefix" "$jobs")
        rm -rf "$shared/gmp/build" "$shared/mpfr/build"
        echo "$key" >"$shared/prefix/.ingredients"
    fi
    # A copy, not a link: a tree's files are its own, and newer than what the tree built them from.
    mkdir -p "$prefix"
    while read -r file; do
        mkdir -p "$prefix/$(dirname "$file")"
        cp "$shared/prefix/$file" "$prefix/$file"
    done < <(shipped_files "$shared/prefix")
}

# same <prefix> <prefix>: says which files differ, if any.
same() {
    local file status=0
    if [ "$(shipped_files "$1")" != "$(shipped_files "$2")" ]; then
        echo "mingw_mpfr.sh: $1 and $2 hold other files:" >&2
        diff <(shipped_files "$1") <(shipped_files "$2") >&2 || true
        return 1
    fi
    while read -r file; do
        cmp "$1/$file" "$2/$file" >&2 || status=1
    done < <(shipped_files "$1")
    return "$status"
}

case ${1:-} in
    sources) [ $# = 2 ] || fail "usage: mingw_mpfr.sh sources <folder>"; sources "$2" ;;
    gmp|mpfr) [ $# = 7 ] || fail "usage: mingw_mpfr.sh $1 <folder> <triplet> <C compiler> <build folder> <prefix> <jobs>"
              build "$@" ;;
    libraries) [ $# = 6 ] || fail "usage: mingw_mpfr.sh libraries <folder> <triplet> <C compiler> <prefix> <jobs>"
               libraries "${@:2}" ;;
    same) [ $# = 3 ] || fail "usage: mingw_mpfr.sh same <prefix> <prefix>"; same "$2" "$3" ;;
    *) fail "usage: mingw_mpfr.sh sources <folder> | gmp|mpfr <folder> <triplet> <C compiler> <build folder> <prefix> <jobs>" \
            "| libraries <folder> <triplet> <C compiler> <prefix> <jobs> | same <prefix> <prefix>" ;;
esac
