#!/bin/sh
# Checks that a program, stripped of its symbols, is at most LIMIT bytes:
#   tests/checks/stripped_size.sh STRIP PROGRAM.exe LIMIT
set -e
strip=$1 program=$2 limit=$3
. "$(dirname "$0")/../../scripts/library.sh"
stripped=$(mktemp "${TMPDIR:-/tmp}/pux-stripped.XXXXXX")
trap 'rm -f "$stripped"' EXIT
"$strip" -o "$stripped" "$program"
size=$(stat -c %s "$stripped")
echo "$program: $(stat -c %s "$program") bytes as built, $size stripped (limit $limit)"
[ "$size" -le "$limit" ] || fail "the stripped program is larger than $limit bytes"
