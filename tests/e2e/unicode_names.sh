#!/bin/bash
# End-to-end check of the real launcher with file names in every script (the table in
# tests/names-in-every-script.txt): each name is typed on the keyboard into the file field, or
# (Linux) given as the program's one argument as a desktop hands it over. With both split boxes
# checked, Run must hand the stand-in `pux` one argument by which it opens the file (on Windows
# it is an 8-bit program of the system's code page), and the stand-in `zozozuze` the file's
# bytes, and the launcher must end with status 0.
#
# Usage: unicode_names.sh WAY PLATFORM TOOLS_DIR LAUNCHER...
#   WAY       typed | argument (argument: Linux only; the Windows suite starts the program with
#             a UTF-16 command line itself)
#   PLATFORM  linux | windows
#   TOOLS_DIR the build's folder of stand-ins
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

way=$1 platform=$2 tools=$3
shift 3
launcher=("$@")
table="$(dirname "$0")/../names-in-every-script.txt"

source "$(dirname "$0")/common.sh"
require_tools Xvfb xdotool xmodmap
[ "$platform" = windows ] && require_tools winepath

make_work_folder pux-names
docs="$work/docs"
mkdir "$docs" "$work/logs"
row=

failure_context() { echo "$platform, $way, \"$row\""; }
show_evidence() {
    show_file "stand-in log" "${log:-}"
    show_file "launcher output" "${out:-}" 40
}

start_display
prepare_launcher_environment
# xdotool types a character by the keyboard's own keys where it has them, by a borrowed key
# otherwise; both need the text in UTF-8.
export LC_ALL=C.UTF-8
# A character that the keyboard lacks would be typed by binding it to a spare key for one stroke
# and unbinding it right after: a launcher slow to read the changed map (under the sanitizers,
# on busy cores) then finds no symbol, or another one, on the key, and the character is lost.
# So on Linux each row's characters get keys of their own before its launcher starts, and the
# map stays as it is while the name is typed. Wine takes no more than a few such keys from the
# map it reads at start (of the Greek row's fifteen it typed none): under Wine each character
# is bound for its stroke only, and the delay between strokes leaves Wine time to read the map.
key_delay=60
[ "$platform" != windows ] || key_delay=400

check_row() {
    local name=$1 file="$docs/$1" typed value
    row=$name
    use_stand_in_log "$work/logs/$(printf %s "$name" | md5sum | cut -c1-8).log"
    out="$log.out"
    mkdir -p "$(dirname "$file")"
    printf '%s\n' '\documentclass{article}' "% $name" '\begin{document}' 'x' '\end{document}' >"$file"

    typed=$name
    [ "$platform" != windows ] || typed=${name//\//\\}
    [ "$way" != typed ] || [ "$platform" = windows ] || give_keys_to "$typed"
    if [ "$way" = argument ]; then
        (cd "$docs" && exec setsid "${launcher[@]}" "$file" >"$out" 2>&1 </dev/null) &
    else
        (cd "$docs" && exec setsid "${launcher[@]}" >"$out" 2>&1 </dev/null) &
    fi
    launcher_pid=$!
    focus_launcher_window
    ask_for_split
    if [ "$way" = typed ]; then
        tab_to IDC_FILE
        xdotool type --delay "$key_delay" -- "$typed"
    fi
    press_run
    wait_for_stand_in_runs 2
    keys Escape
    wait_for_launcher_exit 120

    [ "$(awk '/^== / { print substr($0, 4) }' "$log" | tr '\n' ' ')" = "pux zozozuze " ] ||
        fail "the stand-ins did not run once each, translator first"
    read_run 1
    [ "${#run_args[@]}" -eq 2 ] && [ "${run_args[0]}" = -s ] || fail "the translator's arguments are not -s and one name"
    value=$(linux_path_of "${run_args[1]}" "$run_cwd")
    [ -n "$value" ] && [ "$(hex_of "$value")" = "$(hex_of "$file")" ] ||
        fail "the translator's argument does not open the file: ${run_args[1]}"
    [ "$(run_record 1 | sed -n 's/^opens=//p')" = "$(hex_of "$file")" ] ||
        fail "the translator could not open the file by its argument: ${run_args[1]}"
    [ "$(run_record 2 | sed -n 's/^stdin=//p')" = "$(hex_of "$file")" ] ||
        fail "the splitter did not receive the file's bytes"
    echo "ok ($platform, $way): $name as ${run_args[1]}"
}

# The table on a descriptor of its own, so that no program of a row can read it away. Only its
# first column, the name, is needed here.
while IFS=$'\t' read -r -u 4 name _; do
    case "$name" in '' | '#'*) continue ;; esac
    check_row "$name"
done 4<"$table"
echo "PASS ($platform, $way)"
