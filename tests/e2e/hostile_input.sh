#!/bin/bash
# End-to-end check of the real launcher against hostile input: over-long command-line tails and
# switches, file names that an interpreter could misread, odd directory entries and misbehaving
# outside programs. Each row of a group's table starts one launcher under this script's own Xvfb,
# with the stand-in `pux` and `zozozuze` first on its path, types at it with xdotool and judges
# the outcome: what the stand-ins received, the "Error" box of a refusal, that no shell ever ran
# a piece of a name, and that the launcher still ends with status 0.
#
# Usage: hostile_input.sh GROUP PLATFORM TOOLS_DIR LAUNCHER...
#   GROUP     tails | switches | names | entries | outside
#   PLATFORM  linux | windows (the Windows build runs under Wine: LAUNCHER is then the Wine
#             runner followed by pux-gui.exe)
#   TOOLS_DIR the build's folder of stand-ins
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

group=$1 platform=$2 tools=$3
shift 3
launcher=("$@")

source "$(dirname "$0")/common.sh"
require_tools Xvfb xdotool

make_work_folder pux-hostile
docs="$work/docs"
mkdir "$docs" "$work/logs" "$work/rows"
row=          # the label of the row under test
row_count=0
# Folders that a row made unreadable must be opened again before they can be removed.
clean_up_more() { chmod -R u+rwx "$work" 2>/dev/null || true; }

failure_context() { echo "$platform, $group, row \"$row\""; }
show_evidence() {
    if [ -n "${log:-}" ] && [ -s "$log" ]; then
        echo "--- stand-in log"
        head -c 4000 "$log"
    fi
    show_file "launcher's standard error" "${row_dir:+$row_dir/err}" 40
}

start_display
prepare_launcher_environment

# Every name that would create a file called canary if a shell ever read it as commands.
no_canary_anywhere() {
    local found
    # Folders that a row closed cannot be searched by an unprivileged user; nor could a command
    # of that user have made anything in them.
    found=$(find "$work" -name 'canary*' -print 2>/dev/null | head -n 1 || true)
    [ -z "$found" ] || fail "a name ran as a command: $found exists"
}

# ---- one launcher per row

# Starts the launcher for a new row, in $docs, with standard input from INPUT and the rest as
# its arguments, and waits for its window. A fresh stand-in log belongs to each row.
launch() {
    local input=$1
    shift
    row_count=$((row_count + 1))
    row_dir="$work/rows/$row_count"
    mkdir "$row_dir"
    use_stand_in_log "$work/logs/$row_count.log"
    (cd "$docs" && exec setsid "${launcher[@]}" "$@" >"$row_dir/out" 2>"$row_dir/err" <"$input") &
    launcher_pid=$!
    focus_launcher_window
}

# Waits for $1 runs of the stand-ins, and fails if there were more.
wait_for_runs_and_no_more() {
    wait_for_stand_in_runs "$1"
    [ "$(runs_logged)" -eq "$1" ] || fail "expected $1 stand-in run(s), saw $(runs_logged)"
}

expect_nothing_ran() {
    [ ! -s "$log" ] || fail "a stand-in ran: $1"
}

# An "Error" box is up: Return dismisses it and leaves the launcher running, with the focus back
# in its window. $1 says when the box was to come, for the failure's text.
dismiss_error_box() {
    local box
    box=$(find_window 60 '^Error$')
    [ -n "$box" ] || fail "$1 showed no \"Error\" box"
    give_focus_to "$box" "the box"
    keys Return
    wait_until 30 '! window_is_visible "$box"' ||
        fail "Return did not dismiss the \"Error\" box"
    kill -0 "$launcher_pid" 2>/dev/null || fail "the launcher ended with the box"
    give_focus_to "$window" "the launcher's window"
}

# A refusal: Run shows a box captioned "Error" and runs nothing.
expect_refusal() {
    press_run
    dismiss_error_box Run
    expect_nothing_ran "it was to be refused"
}

# Ends the row: Escape closes the launcher, whose exit status must be 0.
finish() {
    keys Escape
    wait_for_launcher_exit 120
    no_canary_anywhere
}

# Reports the row's outcome, for the record of what each platform did.
passed() {
    echo "ok ($platform, $group): $row: $1"
}

# A name as a report shows it: the name itself, or in the shell's quoted form when it holds
# bytes that do not print as themselves.
label_of() {
    if [ "$(printf %s "$1" | LC_ALL=C tr -d ' -~' | wc -c)" -eq 0 ]; then
        printf '%s' "$1"
    else
        printf '%q' "$1"
    fi
}

# Prints the name of the program of run $1.
run_program() {
    awk -v want="$1" '/^== / { n++; if (n == want) print substr($0, 4) }' "$log"
}

# Checks that the path a stand-in was given names the entry ENTRY (a Linux path): the same file
# or folder, or lexically the same path where the entry does not resolve (a dangling link).
expect_names() {
    local given=$1 cwd=$2 entry=$3 resolved
    resolved=$(linux_path_of "$given" "$cwd") || fail "could not resolve \"$given\""
    if [ -e "$entry" ]; then
        [ "$resolved" -ef "$entry" ] || fail "pux was given \"$given\", which is not $entry"
    else
        [ "$(realpath -m -s "$resolved")" = "$(realpath -m -s "$entry")" ] ||
            fail "pux was given \"$given\", which is not $entry"
    fi
}

# ---- rows shared by the groups

# A row whose Run must be refused: the launcher started with the arguments after the label.
refused_row() {
    row=$1
    shift
    launch /dev/null "$@"
    expect_refusal
    finish
    passed refused
}

# A row whose file (the launcher's argument $2, the Linux entry $3) must reach pux as one intact
# argument after "-s". With $4 = split the splitter must run next and read the entry's bytes
# (nothing, for what is not a file); with $4 = no-split it must not run; with $4 = split-skipped
# it must not run either, and an "Error" box must say why.
runs_with_file_row() {
    local given=$2 entry=$3 split=$4 expected_input=
    row=$1
    launch /dev/null "$given"
    ask_for_split
    press_run
    if [ "$split" = split ]; then
        wait_for_runs_and_no_more 2
    else
        wait_for_runs_and_no_more 1
    fi
    # A split that was asked for and could not run says why in a box.
    [ "$split" != split-skipped ] || dismiss_error_box "the skipped split"
    finish
    [ "$(run_program 1)" = pux ] || fail "the first program run was $(run_program 1), not pux"
    read_run 1
    [ ${#run_args[@]} -eq 2 ] || fail "pux was given ${#run_args[@]} arguments, not -s and the file"
    [ "${run_args[0]}" = -s ] || fail "pux's first argument was ${run_args[0]}, not -s"
    expect_names "${run_args[1]}" "$run_cwd" "$entry"
    last_arg=${run_args[1]}
    # The translator itself (an 8-bit program on Windows) opens a file it may read by that
    # argument.
    if [ -f "$entry" ] && [ -r "$entry" ]; then
        [ "$(run_record 1 | sed -n 's/^opens=//p')" = "$(hex_of "$entry")" ] ||
            fail "pux could not open the file by the argument it got"
    fi
    if [ "$split" = split ]; then
        [ "$(run_program 2)" = zozozuze ] || fail "the second program run was $(run_program 2), not zozozuze"
        [ ! -f "$entry" ] || expected_input=$(hex_of "$entry")
        [ "$(run_record 2 | sed -n 's/^stdin=//p')" = "$expected_input" ] ||
            fail "zozozuze did not read the file's bytes"
        passed "ran, pux got [$(label_of "$last_arg")], then the split"
    elif [ "$split" = split-skipped ]; then
        passed "ran, pux got [$(label_of "$last_arg")], split skipped with a box"
    else
        passed "ran, pux got [$(label_of "$last_arg")], no split"
    fi
}

# ---- the refusal rule

# The characters for which cmd.exe is refused a name, read from the rule that the C++ tests and
# the quoting fuzzer judge by.
refusal_rule="$(cd "$(dirname "$0")/../support" && pwd)/cmd_refusal.h"
cmd_refused_characters=$(sed -n 's/^const char cmd_refused_characters\[\] = "\(.*\)";$/\1/p' \
    "$refusal_rule" | sed 's/\\\(.\)/\1/g')
[ -n "$cmd_refused_characters" ] || fail "no refused characters in $refusal_rule"

# Whether cmd.exe is refused the name $1. The rest of the rule (control characters, and a final
# backslash in a name that needs quotes) never meets a name that a Windows file system holds,
# and this script gives only such names on Windows.
cmd_refuses() {
    local i
    for ((i = 0; i < ${#cmd_refused_characters}; i++)); do
        case "$1" in
        *"${cmd_refused_characters:i:1}"*) return 0 ;;
        esac
    done
    return 1
}

# ---- the groups' tables

# Command-line tails around the 999 characters that the file field takes. Each is refused on
# Run (the field is over 255); then the field is cut back by 990 BackSpaces and run, and what
# pux receives tells how many characters the field held: every one of the tail's first 999.
tails_group() {
    local length tail filler expected
    filler=$(printf '0123456789%.0s' {1..130})
    for length in 998 999 1000 1200; do
        tail="paper.tex$filler"
        tail=${tail:0:length}
        expected=${tail:0:$(((length < 999 ? length : 999) - 990))}
        row="tail of $length characters"
        launch /dev/null "$tail"
        expect_refusal
        tab_to IDC_FILE
        keys End
        xdotool key --delay 0 --repeat 990 BackSpace
        press_run
        wait_for_runs_and_no_more 1
        finish
        read_run 1
        [ "${run_args[*]}" = "$expected" ] ||
            fail "after 990 BackSpaces pux received \"${run_args[*]}\", not \"$expected\""
        passed "refused; the field held $((${#expected} + 990)) characters"
    done
}

# Switches typed into their field, with the one-character file name x: "pux " + " " + switches
# + " x" is at most 255 characters for switches of 248.
switches_group() {
    local length switches pattern
    pattern=$(printf 'abcdefghijklmnopqrstuvwxyz0123456789%.0s' {1..60})
    for length in 248 249 254 255 256 2000; do
        switches="-${pattern:0:length-1}"
        row="switches of $length characters"
        launch /dev/null x
        tab_to IDC_SWITCHES
        # From standard input: a text that begins with - would be taken for an option.
        printf %s "$switches" | xdotool type --delay 0 --file -
        if [ "$length" -le 248 ]; then
            press_run
            wait_for_runs_and_no_more 1
            finish
            read_run 1
            [ "${run_args[*]}" = "$switches x" ] || fail "pux received \"${run_args[*]}\""
            passed "ran, pux got the switches whole"
        else
            expect_refusal
            finish
            passed refused
        fi
    done
    quotation_rows
}

# Switches that leave a quotation open would take in the file name, whose & would then stand
# outside quotes and start a second command: refused, nothing runs. Balanced ones pass as typed,
# and pux gets the name whole after them.
quotation_rows() {
    local switches
    printf 'content of a&pux' >"$docs/a&pux"
    for switches in '-title "My' "it's" '-title "My book"'; do
        row="switches [$switches], file a&pux"
        launch /dev/null 'a&pux'
        tab_to IDC_SWITCHES
        printf %s "$switches" | xdotool type --delay 0 --file -
        if [ "$switches" = '-title "My book"' ] || [ "$platform:$switches" = "windows:it's" ]; then
            press_run
            wait_for_runs_and_no_more 1
            finish
            read_run 1
            [ ${#run_args[@]} -ge 2 ] && [ "${run_args[-1]}" = 'a&pux' ] ||
                fail "pux did not get the name whole last: [${run_args[*]}]"
            [ "$switches" != '-title "My book"' ] || [ "${run_args[1]}" = "My book" ] ||
                fail "pux did not get the switches as typed: [${run_args[*]}]"
            passed "ran, pux got [${run_args[*]}]"
        else
            expect_refusal
            finish
            passed refused
        fi
    done
}

# Names that an interpreter could misread, each a file that holds its own name, given as the
# launcher's argument; the canary names would create a file canary if a shell ran them.
names_group() {
    local name byte_names=() names=(
        "a b.tex" "a&b.tex" "x;y.tex" "a(b).tex" "a^b.tex" "a,b.tex" "a=b.tex" "a'b.tex"
        "a\`b.tex" "\$(x).tex" "%PATH%.tex" "!x!.tex" "-w3.tex" "\$(touch canary).tex"
        "a\`touch canary\`.tex" "a;touch canary;.tex" "a&copy nul canary&.tex" "a & b (1).tex"
        # Bare names outside the system's code page on Windows, which go by their short paths
        # there: one that the interpreter would need quoted, one that looks like a switch.
        "a&論文.tex" "-отчёт.tex"
    )
    if [ "$platform" = linux ]; then
        # Characters that Windows file names cannot hold, and bytes that are not valid UTF-8.
        names+=("a|touch canary|.tex" 'a"b.tex' 'a\b.tex' "a<b>.tex" "a*.tex" $'line\nbreak.tex'
                "'; touch canary; '.tex" 'x"$(touch canary)".tex')
        # Bytes that are not valid UTF-8: a Latin-1 letter, bytes that never occur, a lead byte
        # with nothing after it.
        byte_names=($'caf\xe9.tex' $'caf\xe9 au lait.tex' $'\xff\xfe.tex' $'caf\xc3.tex')
    fi
    for name in "${names[@]}"; do
        printf 'content of %s' "$name" >"$docs/$name"
    done
    for name in "${names[@]}"; do
        if [ "$platform" = windows ] && cmd_refuses "$name"; then
            refused_row "$(label_of "$name")" "$name"
        else
            runs_with_file_row "$(label_of "$name")" "$name" "$docs/$name" split
        fi
    done
    words_row
    # The exact bytes, not a look-alike: a bare name stays as it is, one with a blank becomes
    # the absolute path.
    for name in "${byte_names[@]}"; do
        printf 'content of %s' "$name" >"$docs/$name"
        runs_with_file_row "$(label_of "$name")" "$name" "$docs/$name" split
        case "$name" in
        *" "*) [ "$last_arg" = "$(cd "$docs" && pwd -P)/$name" ] || fail "pux did not get the exact bytes" ;;
        *) [ "$last_arg" = "$name" ] || fail "pux did not get the exact bytes" ;;
        esac
    done
}

# A name given as several arguments, as a shell passes an unquoted name with a blank: the words
# joined by one blank make one name.
words_row() {
    mkdir -p "$docs/My Docs"
    printf 'content of My Docs/paper.tex' >"$docs/My Docs/paper.tex"
    row="My Docs/paper.tex given as two arguments"
    launch /dev/null My Docs/paper.tex
    ask_for_split
    press_run
    wait_for_runs_and_no_more 2
    finish
    read_run 1
    [ ${#run_args[@]} -eq 2 ] && [ "${run_args[0]}" = -s ] ||
        fail "pux was given ${#run_args[@]} arguments, not -s and the file"
    expect_names "${run_args[1]}" "$run_cwd" "$docs/My Docs/paper.tex"
    [ "$(run_record 2 | sed -n 's/^stdin=//p')" = "$(hex_of "$docs/My Docs/paper.tex")" ] ||
        fail "zozozuze did not read the file's bytes"
    passed "ran, pux got [$(label_of "${run_args[1]}")], then the split"
}

# Names of entries that are not plain readable files, and paths longer than 255 characters.
entries_group() {
    folder_rows
    if [ "$platform" = linux ]; then
        link_rows
        closed_folder_rows
        unreadable_file_rows
    fi
    long_path_rows
}

# A folder is handed to pux, which reports on it; the split, which could read nothing from it,
# is skipped, and a box says why.
folder_rows() {
    mkdir "$docs/chapters" "$docs/my chapters"
    runs_with_file_row "a folder, bare name" chapters "$docs/chapters" split-skipped
    runs_with_file_row "a folder, name with a blank" "my chapters" "$docs/my chapters" split-skipped
}

# Symbolic links that lead nowhere.
link_rows() {
    ln -s missing.tex "$docs/gone.tex"
    ln -s missing.tex "$docs/gone link.tex"
    ln -s "loop link.tex" "$docs/loop link.tex"
    # A bare name is never looked up: pux gets it and reports on it itself.
    runs_with_file_row "a dangling symbolic link, bare name" gone.tex "$docs/gone.tex" no-split
    # With a blank the name is resolved, and what does not lead to an entry is refused.
    refused_row "a dangling symbolic link, name with a blank" "gone link.tex"
    refused_row "a symbolic-link loop" "loop link.tex"
}

# Files in folders that may be passed through but not listed, or neither.
closed_folder_rows() {
    mkdir "$docs/unlisted" "$docs/closed"
    printf 'content' >"$docs/unlisted/a b.tex"
    printf 'content' >"$docs/closed/a b.tex"
    printf 'content' >"$docs/closed/b.tex"
    chmod 300 "$docs/unlisted"  # can be passed through, not listed
    chmod 000 "$docs/closed"
    runs_with_file_row "a file in a folder without read permission" \
        "unlisted/a b.tex" "$docs/unlisted/a b.tex" split
    # Only one who may pass through the folder (root may, whatever its mode) can resolve the
    # name; everyone else is refused. A bare name reaches pux unlooked-at, and the split then
    # runs only for one who can reach the file.
    if [ -e "$docs/closed/a b.tex" ]; then
        runs_with_file_row "a file in a folder without any permission, as one who may pass" \
            "closed/a b.tex" "$docs/closed/a b.tex" split
        runs_with_file_row "a bare name in a folder without any permission, as one who may pass" \
            "closed/b.tex" "$docs/closed/b.tex" split
    else
        refused_row "a file in a folder without any permission" "closed/a b.tex"
        runs_with_file_row "a bare name in a folder without any permission" \
            "closed/b.tex" "$docs/closed/b.tex" no-split
    fi
}

# A file that may not be read goes to pux, which reports on it; the split, which would feed
# zozozuze nothing, is skipped with a box. Root reads it all the same.
unreadable_file_rows() {
    printf 'content' >"$docs/locked.tex"
    printf 'content' >"$docs/locked file.tex"
    chmod 000 "$docs/locked.tex" "$docs/locked file.tex"
    if [ -r "$docs/locked.tex" ]; then
        runs_with_file_row "an unreadable file, bare name, as one who may read it" \
            locked.tex "$docs/locked.tex" split
        runs_with_file_row "an unreadable file, name with a blank, as one who may read it" \
            "locked file.tex" "$docs/locked file.tex" split
    else
        runs_with_file_row "an unreadable file, bare name" \
            locked.tex "$docs/locked.tex" split-skipped
        runs_with_file_row "an unreadable file, name with a blank" \
            "locked file.tex" "$docs/locked file.tex" split-skipped
    fi
}

# Long paths: a name whose own text is over 255; a resolved name whose absolute form is over 255;
# and a bare name that fits the command although its absolute form is over 255.
long_path_rows() {
    local deep long_name
    deep="$(printf 'd%.0s' {1..120})/$(printf 'e%.0s' {1..120})"
    mkdir -p "$docs/$deep" "$docs/x y/$deep"
    long_name="$deep/$(printf 'n%.0s' {1..40}).tex"
    printf 'content' >"$docs/$long_name"
    printf 'content' >"$docs/x y/$deep/n.tex"
    refused_row "a name of ${#long_name} characters" "$long_name"
    refused_row "a name with a blank whose full path is over 255 characters" "x y/$deep/n.tex"
    deep="$(printf 'd%.0s' {1..100})/$(printf 'e%.0s' {1..100})"
    mkdir -p "$docs/$deep"
    long_name="$deep/$(printf 'n%.0s' {1..24}).tex"
    printf 'content' >"$docs/$long_name"
    runs_with_file_row "a bare name of ${#long_name} characters, its full path over 255" \
        "$long_name" "$docs/$long_name" split
}

# Outside programs that misbehave: a pux that prints a megabyte, and one that reads standard
# input, which the launcher passes on from its own (nothing, or a pipe that is closed).
outside_group() {
    local expected_x
    printf 'content' >"$docs/paper.tex"

    row="pux prints a megabyte"
    export STAND_IN_PUX_PRINT=1048576
    launch /dev/null paper.tex
    press_run
    wait_for_runs_and_no_more 1
    finish
    unset STAND_IN_PUX_PRINT
    # The stand-in writes 63 x and a line end per 64 bytes; all of them reach the terminal.
    expected_x=$((1048576 / 64 * 63))
    [ "$(tr -cd x <"$row_dir/out" | wc -c)" -eq "$expected_x" ] ||
        fail "the launcher's output held $(tr -cd x <"$row_dir/out" | wc -c) x, not $expected_x"
    passed "ran, all of its output reached the launcher's standard output"

    export STAND_IN_PUX_READ=1
    row="pux reads standard input, the launcher's is /dev/null"
    launch /dev/null paper.tex
    press_run
    wait_for_runs_and_no_more 1
    finish
    [ "$(run_record 1 | sed -n 's/^stdin=//p')" = "" ] || fail "pux read something from /dev/null"
    passed "ran, pux read nothing"

    row="pux reads standard input, the launcher's is a closed pipe"
    printf 'typed ahead\n' >"$work/ahead"
    mkfifo "$work/pipe"
    # The writer ends at once: the pipe holds a line and is then closed.
    (cat "$work/ahead" >"$work/pipe") &
    launch "$work/pipe" paper.tex
    press_run
    wait_for_runs_and_no_more 1
    finish
    unset STAND_IN_PUX_READ
    [ "$(run_record 1 | sed -n 's/^stdin=//p')" = "$(hex_of "$work/ahead")" ] ||
        fail "pux did not read the line the pipe held"
    passed "ran, pux read the pipe's line"
}

case "$group" in
tails) tails_group ;;
switches) switches_group ;;
names) names_group ;;
entries) entries_group ;;
outside) outside_group ;;
*) fail "unknown group" ;;
esac
echo "PASS ($platform, $group): $row_count rows"
