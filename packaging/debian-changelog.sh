#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes CHANGELOG.md's releases as a Debian changelog, newest first, the form dpkg and lintian
# read in /usr/share/doc/kvadrel/changelog.gz, for the Debian release the package is built for
# (bookworm). Each item is one bullet, wrapped to 76 columns.
#   debian-changelog.sh <CHANGELOG.md> <package> <maintainer>
set -euo pipefail
changelog=$1
package=$2
maintainer=$3

awk -v package="$package" -v maintainer="$maintainer" '
    function flush_item(    n, words, i, line) {
        if (item == "") return
        n = split(item, words, " ")
        line = "  *"
        for (i = 1; i <= n; i++) {
            if (length(line) + 1 + length(words[i]) > 76) { print line; line = "   " }
            line = line " " words[i]
        }
        print line
        item = ""
        items++
    }
    function close_entry(    cmd, stamp) {
        flush_item()
        if (version == "") return
        if (items == 0) print "  * Release " version "."
        cmd = "LC_ALL=C date -uR -d " date
        cmd | getline stamp
        close(cmd)
        print ""
        print " -- " maintainer "  " stamp
        print ""
    }
    /^## \[/ {
        close_entry()
        version = $2; gsub(/[][]/, "", version)
        date = $4
        items = 0
        print package " (" version ") bookworm; urgency=medium"
        print ""
        next
    }
    version == "" { next }
    /^- / { flush_item(); item = substr($0, 3); next }
    /^  [^ ]/ && item != "" { item = item " " substr($0, 3); next }
    { flush_item() }
    END { close_entry() }
' "$changelog"
