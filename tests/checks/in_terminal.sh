#!/bin/bash
# Runs a command with a terminal of its own as its standard input, and passes its output and its
# exit status on. Under Wine a program has a console only when it starts from a terminal, and
# without a console no Ctrl+C can be sent. The terminal's echo of the console is not kept: the
# command's output goes to a file, which is printed afterwards.
# Exits 77 (skipped) when `script` (util-linux) is missing.
set -euo pipefail
source "$(dirname "$0")/../../scripts/library.sh"
require_tools script
out=$(mktemp "${TMPDIR:-/tmp}/pux-terminal.XXXXXX")
trap 'rm -f "$out"' EXIT
line=$(printf '%q ' "$@")
status=0
script -qec "$line >$(printf %q "$out") 2>&1" /dev/null </dev/null >/dev/null || status=$?
cat "$out"
exit $status
