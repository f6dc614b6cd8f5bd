#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A manual page from its scdoc source, without the paragraph marks that man ignores and mandoc
# warns about: scdoc puts one after each heading and before the end of each indented block. The
# page renders as before: a mark before the block's end moves past it.
#   man_page.sh <page.1.scd> <page.1>
set -euo pipefail
scdoc <"$1" | awk '
    /^\.RE$/ && pending { print; next }
    pending && $0 !~ /^\.(SH|SS|TH|P|PP|LP|TP|IP)( |$)/ { print ".P" }
    { pending = 0 }
    /^\.P$/ { pending = !after_heading; next }
    { print; if ($0 !~ /^\.\\"/) after_heading = ($0 ~ /^\.(SH|SS|TH)( |$)/) }
' >"$2.new"
mv "$2.new" "$2"
