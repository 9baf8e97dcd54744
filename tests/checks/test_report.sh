#!/bin/bash
# Checks the test command's record of its stages and its closing report (scripts/test-report.sh)
# on results folders made here: a stage that exited 0 but skipped a check, one that exited 77
# with a reason or without one, one whose CTest run did not run a test, one that failed and one
# that passed; each gets its outcome, the report lists every skipped check under its stage's
# name, counts the stages by outcome and fails only when a stage failed or did not run.
# Usage: test_report.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
source "$source_dir/scripts/library.sh"
source "$source_dir/scripts/test-report.sh"
require_tools python3
work=$(mktemp -d "${TMPDIR:-/tmp}/pux-test-report.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Records a stage in RESULTS as the test command does, from its exit status, its time, its
# output (\n between lines) and, for a CTest stage, its JUnit file.
record() {
    local results=$1 number=$2 name=$3 status=$4 seconds=$5 output=$6 junit=${7:-}
    printf '%b\n' "$output" >"$results/$number.out"
    [ -z "$junit" ] || cp "$work/$junit" "$results/$number.xml"
    record_stage "$results" "$number" "$name" "$status" "$seconds"
}

# The JUnit file of a CTest stage whose test "needs-wine" was not run, as `ctest --output-junit`
# writes it.
cat >"$work/ctest.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="linux" tests="2" failures="0" disabled="0" skipped="1">
  <testcase name="unit" classname="unit" time="1" status="run"><system-out>ok</system-out></testcase>
  <testcase name="needs-wine" classname="needs-wine" time="0" status="notrun"><skipped message="skipped"/><system-out>SKIPPED: wine is not installed</system-out></testcase>
</testsuite>
XML

# Each stage: its number, name, exit status, time in seconds, output and JUnit file, then the
# outcome expected. Stage 6 is named but never recorded: it did not run.
mkdir "$work/all"
names=()
while IFS='|' read -r number name status seconds output junit expected; do
    names[number]=$name
    [ "$status" = - ] || record "$work/all" "$number" "$name" "$status" "$seconds" "$output" "$junit"
    if [ "$status" != - ]; then
        actual=$(stage_outcome "$work/all" "$number")
        [ "$actual" = "$expected" ] || count_failure "$name: $actual, expected $expected"
    fi
done <<'STAGES'
0|Exits 0, a check skipped|0|61|checking\nSKIPPED: no display\nPASS||skipped
1|Exits 77 with a reason|77|2|SKIPPED: no wine||skipped
2|Exits 77 without one|77|3|nothing to say||skipped
3|Fails|1|125|SKIPPED: part of it\nFAIL: the rest||failed
4|CTest, a test not run|0|9|100% tests passed|ctest.xml|skipped
5|Passes|0|7|PASS||passed
6|Never runs|-|-|||not run
STAGES

status=0
report=$(report_stages "$work/all" 3725 "${names[@]}") || status=$?
expected_report="== Skipped checks
Exits 0, a check skipped: no display
Exits 77 with a reason: no wine
Exits 77 without one: skipped, without a reason
Fails: part of it
CTest, a test not run: needs-wine: wine is not installed
== Stages
skipped    1:01  Exits 0, a check skipped
skipped    0:02  Exits 77 with a reason
skipped    0:03  Exits 77 without one
failed     2:05  Fails
skipped    0:09  CTest, a test not run
passed     0:07  Passes
not run          Never runs
time: 62:05, installs and builds included
stages: 1 passed, 1 failed, 4 skipped, 1 not run"
[ "$report" = "$expected_report" ] ||
    count_failure "the report of every kind of stage:$(printf '\n%s\n-- expected --\n%s' "$report" "$expected_report")"
[ "$status" -ne 0 ] || count_failure "the report of a failed stage and one not run passed"
[ "$(cat "$work/all/skipped")" = "$(printf '%s\n' "$expected_report" | sed -n '2,6p')" ] ||
    count_failure "the list of skipped checks is not the report's: $(cat "$work/all/skipped")"

# Which runs the report passes: each case names the stages of one results folder by the
# outcomes made in it (passed: exit 0; skipped: exit 77; failed: exit 1; "not run": no record).
while IFS='|' read -r case outcomes passes; do
    rm -rf "$work/run" && mkdir "$work/run"
    names=() number=0
    for outcome in $outcomes; do
        names[number]="stage $number"
        case $outcome in
        passed) record "$work/run" "$number" "stage $number" 0 1 "" ;;
        skipped) record "$work/run" "$number" "stage $number" 77 1 "SKIPPED: why" ;;
        failed) record "$work/run" "$number" "stage $number" 1 1 "" ;;
        esac
        number=$((number + 1))
    done
    if report_stages "$work/run" 1 "${names[@]}" >"$work/report"; then result=yes; else result=no; fi
    [ "$result" = "$passes" ] || count_failure "$case: the report passed: $result; $(tail -n 1 "$work/report")"
done <<'RUNS'
every stage passed|passed passed|yes
a stage skipped|passed skipped|yes
a stage failed|passed failed|no
a stage not run|passed not-run|no
RUNS

end_with_failures
echo "PASS (test report: each stage's outcome, a skipped check never passed, the list, table and count)"
