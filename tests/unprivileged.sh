#!/bin/bash
# The checks that root would pass wrongly, run again as the unprivileged test user `puxtest`:
# the runner tests and the hostile-input end-to-end checks of the Linux build, whose rows for
# unreadable folders and files then meet real permissions.
#
# Usage: unprivileged.sh [BUILD_DIR]   (default build/linux, relative to the repository)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/linux}")

as_user=(bash tests/as-unprivileged.sh --reach "$build/tests/pux-tests" --reach "$build/tests/tools/pux"
         --reach "$build/tests/tools/zozozuze" --reach "$build/pux-gui" --reach tests/e2e/hostile_input.sh)
failed=0
echo "-- as $("${as_user[@]}" id -un): the runner tests"
"${as_user[@]}" env QT_QPA_PLATFORM=offscreen "$build/tests/pux-tests" --gtest_brief=1 --gtest_filter='Runner*' ||
    failed=1
for group in tails switches names entries outside; do
    echo "-- the hostile-input checks, $group"
    status=0
    "${as_user[@]}" bash tests/e2e/hostile_input.sh "$group" linux "$build/tests/tools" "$build/pux-gui" || status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || failed=1
done
exit $failed
