#!/bin/bash
# Checks the shell library that every script sources, under sh and under bash, each of which
# runs some of the scripts: what each helper writes to which stream and with which exit status;
# and that a CTest test which skips with it shows its reason in the list that
# scripts/list-skipped.py prints for the test command.
# Usage: shell_library.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
library=$source_dir/scripts/library.sh
source "$library"
require_tools sh python3 cmake ctest
work=$(mktemp -d "${TMPDIR:-/tmp}/pux-shell-library.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Stand-ins for id and sudo, so that as_root's two ways can be told apart without being root:
# id answers FAKE_UID, and sudo notes that it was asked and runs the command.
mkdir "$work/bin"
printf '#!/bin/sh\n[ "$1" = -u ] && echo "$FAKE_UID"\n' >"$work/bin/id"
printf '#!/bin/sh\necho "through sudo"\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/id" "$work/bin/sudo"

# Each case: its name, the exit status, standard output and standard error expected (\n between
# lines), then the script run after sourcing the library.
while IFS='|' read -r name status out err script; do
    for shell in sh bash; do
        actual_status=0
        PATH="$work/bin:$PATH" "$shell" -c ". '$library'; $script" >"$work/out" 2>"$work/err" ||
            actual_status=$?
        expected_out=$(printf '%b' "$out") expected_err=$(printf '%b' "$err")
        if [ "$actual_status" != "$status" ] || [ "$(cat "$work/out")" != "$expected_out" ] ||
            [ "$(cat "$work/err")" != "$expected_err" ]; then
            count_failure "$name, under $shell: exit $actual_status, output [$(cat "$work/out")]," \
                "errors [$(cat "$work/err")]; expected exit $status, output [$expected_out], errors [$expected_err]"
        fi
    done
done <<'CASES'
a skip ends at once, on standard error|77||SKIPPED: no display|skip_check no display; echo went on
a noted skip goes on|0|went on|SKIPPED: part one|note_skip part one; echo went on
a missing tool skips, naming it|77||SKIPPED: no-such-tool-here is not installed|require_tools sh no-such-tool-here; echo went on
tools that are there pass|0|went on||require_tools sh cat; echo went on
fail ends at once|1||FAIL: broken|fail broken; echo went on
fail shows the context and the evidence|1||FAIL (row 3): broken\nthe log|failure_context() { echo row 3; }; show_evidence() { echo the log; }; fail broken
counted failures go on, then end with the count|1|went on|FAIL: one\nFAIL: two\n2 failure(s)|count_failure one; count_failure two; echo went on; end_with_failures; echo passed
no counted failure ends nothing|0|passed||end_with_failures; echo passed
as_root runs a command directly as root|0|ran||FAKE_UID=0; export FAKE_UID; as_root echo ran
as_root goes through sudo otherwise|0|through sudo\nran||FAKE_UID=1000; export FAKE_UID; as_root echo ran
CASES

# A CTest run with a test that skips through the library, one that passes but notes a part it
# skipped, and one that passes: the list names the first two with their reasons, and only them.
mkdir "$work/project"
cat >"$work/project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.20)
project(skips NONE)
enable_testing()
add_test(NAME skips COMMAND sh -c ". '$library'; echo starting; skip_check the reason")
add_test(NAME notes COMMAND sh -c ". '$library'; note_skip a part left out")
add_test(NAME passes COMMAND sh -c "echo fine")
set_tests_properties(skips notes passes PROPERTIES SKIP_RETURN_CODE 77)
EOF
cmake -S "$work/project" -B "$work/project/build" >/dev/null
(cd "$work/project/build" && ctest --output-junit "$work/junit.xml" >/dev/null) ||
    count_failure "the CTest run of the skipping tests failed"
listed=$(python3 "$source_dir/scripts/list-skipped.py" "$work/junit.xml" | sort)
expected=$(printf '%s\n' "notes: a part left out" "skips: the reason")
[ "$listed" = "$expected" ] || count_failure "list-skipped.py listed [$listed], not [$expected]"

end_with_failures
echo "PASS: the shell library under sh and bash, and its skips in the test command's list"
