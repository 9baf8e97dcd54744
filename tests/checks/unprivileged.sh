#!/bin/bash
# The checks that root would pass wrongly, run again as the unprivileged test user `puxtest`:
# the runner tests and the hostile-input end-to-end checks of the Linux build, whose rows for
# unreadable folders and files then meet real permissions.
#
# Usage: unprivileged.sh [BUILD_DIR]   (default build/linux, relative to the repository)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/library.sh
build=$(realpath "${1:-build/linux}")

as_user=(bash tests/checks/as_unprivileged.sh --reach "$build/tests/pux-tests" --reach "$build/tests/tools/pux"
         --reach "$build/tests/tools/zozozuze" --reach "$build/pux-gui" --reach tests/e2e/hostile_input.sh)
failed=0 skipped=0
errors=$(mktemp "${TMPDIR:-/tmp}/pux-unprivileged.XXXXXX")
trap 'rm -f "$errors"' EXIT
echo "-- as $("${as_user[@]}" id -un): the runner tests"
"${as_user[@]}" env QT_QPA_PLATFORM=offscreen "$build/tests/pux-tests" --gtest_brief=1 --gtest_filter='Runner*' |
    tee "$errors" || failed=1
# GoogleTest exits 0 when cases skip: its summary counts them, and each says why on the line
# after its "Skipped". They are told as a skip, so that this stage, which has no JUnit file, is
# not counted as passed.
count=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}\.$/\1/p' "$errors")
if [ -n "$count" ]; then
    skipped=1
    note_skip "$count of the runner tests, as an unprivileged user:" \
        "$(sed -n '/: Skipped$/{n;p;}' "$errors" | paste -sd ';' -)"
fi
# A group that skips says why on a line of its own ("SKIPPED: why"); it is told again with the
# group's name, and the whole run then ends as skipped (77) unless something failed.
for group in tails switches names entries outside; do
    echo "-- the hostile-input checks, $group"
    status=0
    "${as_user[@]}" bash tests/e2e/hostile_input.sh "$group" linux "$build/tests/tools" "$build/pux-gui" \
        2>"$errors" || status=$?
    grep -v '^SKIPPED: ' "$errors" >&2 || true
    case $status in
    0) ;;
    77)
        skipped=1
        note_skip "the hostile-input checks, $group, as an unprivileged user:" \
            "$(sed -n 's/^SKIPPED: //p' "$errors" | head -n 1)"
        ;;
    *) failed=1 ;;
    esac
done
[ "$failed" -eq 0 ] || exit 1
[ "$skipped" -eq 0 ] || exit 77
