# What every shell script of the project shares, sourced by them (never run): failing with a
# message, counting failures for the checks that go on and report them all at the end, running
# as root, skipping with a reason and needing a tool. Written for the POSIX shell, so that the
# scripts that sh runs can source it as well as those that bash runs.
#
# Every message goes to standard error, a skip too: CTest keeps both streams in its record of a
# test, and the test command keeps both in a stage's output, so either finds the one line.
#
# A script may define failure_context, whose text stands in parentheses after FAIL, and
# show_evidence, whose output follows the line of a failure that ends the script.

# Whether $1 names a shell function (bash says "a function", dash "a shell function").
is_function() {
    case $(type "$1" 2>/dev/null) in
    *function*) return 0 ;;
    *) return 1 ;;
    esac
}

# Prints "FAIL: message", or "FAIL (context): message" when the script has a failure_context.
say_failure() {
    if is_function failure_context; then
        echo "FAIL ($(failure_context)): $*" >&2
    else
        echo "FAIL: $*" >&2
    fi
}

# Ends the script as failed, now, with the message and whatever the script's show_evidence
# shows.
fail() {
    say_failure "$@"
    if is_function show_evidence; then
        show_evidence >&2
    fi
    exit 1
}

# For a check that goes on after a failure: reports it and counts it in $failures, which
# end_with_failures reads.
failures=0
count_failure() {
    say_failure "$@"
    failures=$((failures + 1))
}

# Ends the script as failed when count_failure counted anything, saying how many; returns
# otherwise, so that the script can say that it passed.
end_with_failures() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures failure(s)" >&2
        exit 1
    fi
}

# Runs a command as root: directly when the script is root already, through sudo otherwise.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Reports a part of a check that was not done, and why, as the line "SKIPPED: reason" that the
# test command and scripts/list-skipped.py gather into the list of skipped checks. The script
# goes on.
note_skip() {
    echo "SKIPPED: $*" >&2
}

# Ends the script as skipped (exit 77, which CTest takes as skipped), with the reason.
skip_check() {
    note_skip "$@"
    exit 77
}

# Skips the script when a tool that it needs is missing.
require_tools() {
    for required_tool in "$@"; do
        command -v "$required_tool" >/dev/null || skip_check "$required_tool is not installed"
    done
}

# Whether the locale's character set is UTF-8. The POSIX locale of an empty environment (a
# container's, a cron job's) cannot spell a file name outside ASCII; the scripts that meet such
# names then run in C.UTF-8, which every Debian has.
locale_is_utf8() {
    [ "$(locale charmap 2>/dev/null)" = UTF-8 ]
}
