# The test command's record of each stage and its closing report, sourced by scripts/dev.sh
# (never run). A results folder keeps, for stage N: its output N.out, the JUnit file N.xml of a
# CTest stage, the skipped checks N.skipped, the exit status N.status and the time in seconds
# N.seconds; and the whole list of skipped checks, skipped.
test_report_dir=$(CDPATH= cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)

minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

# Records stage NUMBER, named NAME, that ended with STATUS after SECONDS, from its output (and
# its JUnit file, where it has one) in RESULTS: its skipped checks, each line headed by the
# stage's name, its status and its time. A stage that exited 77 without saying why is still
# listed as skipped.
record_stage() {
    local results=$1 number=$2 name=$3 status=$4 seconds=$5
    echo "$seconds" >"$results/$number.seconds"
    if [ -e "$results/$number.xml" ]; then
        python3 "$test_report_dir/list-skipped.py" "$results/$number.xml"
    else
        sed -n 's/^SKIPPED: //p' "$results/$number.out"
    fi | while IFS= read -r line; do printf '%s: %s\n' "$name" "$line"; done >"$results/$number.skipped"
    if [ "$status" -eq 77 ] && [ ! -s "$results/$number.skipped" ]; then
        echo "$name: skipped, without a reason" >"$results/$number.skipped"
    fi
    echo "$status" >"$results/$number.status"
}

# A recorded stage's outcome: failed, skipped (it exited 77, or any check in it was skipped: a
# script's "SKIPPED: why" line, a test that CTest did not run, a GoogleTest case that skipped)
# or passed. A skipped check never counts as passed.
stage_outcome() {
    local results=$1 number=$2 status
    status=$(cat "$results/$number.status")
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        echo failed
    elif [ "$status" -eq 77 ] || [ -s "$results/$number.skipped" ]; then
        echo skipped
    else
        echo passed
    fi
}

# The closing report of the stages named NAME... (stage 0 first) in RESULTS, after
# TOTAL_SECONDS: every skipped check, a table of the stages with their outcomes and times, the
# whole time, and the count of stages passed, failed, skipped and not run. Fails when a stage
# failed or did not run.
report_stages() {
    local results=$1 total=$2 number verdict passed=0 failed=0 skipped=0 not_run=0 summary
    shift 2
    local names=("$@")
    echo "== Skipped checks"
    for number in "${!names[@]}"; do
        [ ! -e "$results/$number.skipped" ] || cat "$results/$number.skipped"
    done >"$results/skipped"
    if [ -s "$results/skipped" ]; then cat "$results/skipped"; else echo "none"; fi
    echo "== Stages"
    for number in "${!names[@]}"; do
        if [ -e "$results/$number.status" ]; then
            verdict=$(stage_outcome "$results" "$number")
            printf '%-8s %6s  %s\n' "$verdict" "$(minutes "$(cat "$results/$number.seconds")")" "${names[$number]}"
        else
            verdict="not run"
            printf '%-8s %6s  %s\n' "$verdict" "" "${names[$number]}"
        fi
        case $verdict in
        passed) passed=$((passed + 1)) ;;
        skipped) skipped=$((skipped + 1)) ;;
        failed) failed=$((failed + 1)) ;;
        *) not_run=$((not_run + 1)) ;;
        esac
    done
    echo "time: $(minutes "$total"), installs and builds included"
    summary="stages: $passed passed, $failed failed, $skipped skipped"
    [ "$not_run" -eq 0 ] || summary+=", $not_run not run"
    echo "$summary"
    [ "$failed" -eq 0 ] && [ "$not_run" -eq 0 ]
}
