#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A manual page from its scdoc source, without the paragraph marks that man ignores and mandoc
# warns about: scdoc puts one after each heading and before the end of each indented block. The
# page renders as before: a mark before the block's end moves past it. A filler, where given,
# fills in what the source leaves to the program (kvadrel-tab's list of formats); without one,
# the lines left to it are left out.
#   man_page.sh <page.1.scd> <page.1> [filler]
set -euo pipefail
fill() { if [ -n "${1:-}" ]; then "$1"; else grep -v '^@[A-Z_]*@$'; fi; }
fill "${3:-}" <"$1" | scdoc | awk '
    /^\.RE$/ && pending { print; next }
    pending && $0 !~ /^\.(SH|SS|TH|P|PP|LP|TP|IP)( |$)/ { print ".P" }
    { pending = 0 }
    /^\.P$/ { pending = !after_heading; next }
    { print; if ($0 !~ /^\.\\"/) after_heading = ($0 ~ /^\.(SH|SS|TH)( |$)/) }
' >"$2.new"
mv "$2.new" "$2"
