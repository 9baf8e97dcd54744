#!/bin/bash
# The leak checks still catch a leak of ours: planted-leak, a program of ours over the Qt layer,
# runs under a leak check with the suppressions and options that the suite's own checks use, on
# Qt's offscreen platform (as the unit suite runs) and on an X display (as the end-to-end checks
# run). Leaking nothing, it must end with status 0, so that the suppressions cover what the
# toolkit keeps; leaking a block or a QObject from its dialog procedure, it must end with a
# nonzero status and a report that names the function that leaked.
#
# Usage: planted_leak.sh CHECK PROGRAM [RUNNER...]
#   CHECK    lsan (PROGRAM is built with AddressSanitizer; the asan test preset sets its
#            options) | memcheck (RUNNER is valgrind with the options of the valgrind checks)
# Exits 77 (skipped) when Xvfb is missing, or for lsan outside the asan test preset.
set -euo pipefail

check=$1 program=$2
shift 2
runner=("$@")

source "$(dirname "$0")/../e2e/common.sh"
require_tools Xvfb

case "$check" in
lsan)
    # Without the preset's options the toolkit's own leaks are not suppressed, and a report of
    # them would pass for the planted one.
    case "${LSAN_OPTIONS:-}" in
    *suppressions=*) ;;
    *) skip_check "LSAN_OPTIONS names no suppressions: run it through the asan test preset" ;;
    esac
    report_start='ERROR: LeakSanitizer: detected memory leaks'
    ;;
memcheck)
    [ "${#runner[@]}" -gt 0 ] || fail "memcheck needs the valgrind command line"
    report_start='are definitely lost in loss record'
    ;;
*) fail "unknown check $check" ;;
esac

# Whether file $2 holds a leak report with a frame in function $1. One reader, no pipe: under
# pipefail a reader that stops at the first match could fail the writer before it.
reports_leak_by() {
    awk -v start="$report_start" -v name="$1" '
        index($0, start) { in_report = 1 }
        in_report && match($0, "[^A-Za-z0-9_]" name "[^A-Za-z0-9_]") { found = 1 }
        END { exit !found }' "$2"
}

make_work_folder pux-planted-leak
failure_context() { echo "planted leak, $check"; }
start_display
# The X display's runtime folder; each run below names its platform.
prepare_qt_environment

# Each case: the platform, what the program leaks, and the function that the report must name
# ("-" when nothing leaks and the run must pass).
while read -r qpa what leaker; do
    out=$work/$qpa-$what.out
    status=0
    QT_QPA_PLATFORM=$qpa "${runner[@]}" "$program" "$what" >"$out" 2>&1 </dev/null || status=$?
    if [ "$leaker" = - ]; then
        if [ "$status" -ne 0 ]; then
            show_file "output, $qpa, leaking nothing" "$out" 80
            count_failure "on $qpa, leaking nothing, the program ended with status $status"
        fi
    elif [ "$status" -eq 0 ]; then
        show_file "output, $qpa, leaking $what" "$out" 80
        count_failure "on $qpa, the $what leaked by $leaker went unreported (status 0)"
    elif ! reports_leak_by "$leaker" "$out"; then
        show_file "output, $qpa, leaking $what" "$out" 80
        count_failure "on $qpa, the program failed (status $status) without a leak report naming $leaker"
    fi
done <<'CASES'
offscreen none -
offscreen block planted_block
offscreen object planted_object
xcb none -
xcb block planted_block
xcb object planted_object
CASES

end_with_failures
echo PASS
