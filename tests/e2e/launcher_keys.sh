#!/bin/bash
# End-to-end check of the real launcher: started under its own Xvfb with the stand-in `pux` and
# `zozozuze` first on its path, typed at with xdotool as a user would, and judged by what the
# stand-ins received and by the launcher's exit status.
#
# Usage: launcher_keys.sh CHECK PLATFORM TOOLS_DIR LAUNCHER...
#   CHECK     file-and-options | split | escape
#   PLATFORM  linux | windows (the Windows build runs under Wine: LAUNCHER is then the Wine
#             runner followed by pux-gui.exe)
#   TOOLS_DIR the build's folder of stand-ins
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

check=$1 platform=$2 tools=$3
shift 3

source "$(dirname "$0")/common.sh"
require_tools Xvfb xdotool

make_work_folder pux-e2e

failure_context() { echo "$platform, $check"; }
show_evidence() {
    show_file "stand-in log" "${log:-}"
    show_file "launcher output" "$work/launcher.out" 40
}

start_display

# The TeX file lies in the folder the launcher starts in; the split must deliver these bytes.
mkdir "$work/docs"
printf '%s\n' '\documentclass{article}' '\begin{document}' 'Hello, 50% world!' '\end{document}' \
    >"$work/docs/paper.tex"
file_hex=$(hex_of "$work/docs/paper.tex")

prepare_launcher_environment
use_stand_in_log "$work/stand-in.log"

launcher_args=()
[ "$check" = escape ] || launcher_args=(paper.tex)
cd "$work/docs"
setsid "$@" "${launcher_args[@]}" >"$work/launcher.out" 2>&1 </dev/null &
launcher_pid=$!

focus_launcher_window

# Compares what the stand-ins received (working folders aside) with the expected record.
expect_log() {
    local actual
    actual=$(grep -v '^cwd=' "$log" 2>/dev/null || true)
    [ "$actual" = "$1" ] || fail "the stand-ins received something else; expected:
$1"
}

# The translator runs in the folder that the launcher was started from (the log doubles
# backslashes).
expect_working_folder() {
    local folder=$work/docs
    if [ "$platform" = windows ]; then
        folder=$(windows_path "$folder")
        folder=${folder//\\/\\\\}
    fi
    grep -qxF "cwd=$folder" "$log" ||
        fail "the stand-ins did not run in $folder: $(grep '^cwd=' "$log" || true)"
}

case "$check" in
file-and-options)
    # Space checks IDC_ITALIC and IDC_TEXTSTYLE; Enter on the focused "Run" presses it.
    keys space
    tab_to IDC_TEXTSTYLE
    keys space
    press_run
    wait_for_stand_in_runs 1
    keys Escape
    wait_for_launcher_exit 120
    expect_log "== pux
arg=-i
arg=-t
arg=paper.tex
opens=$file_hex
end"
    expect_working_folder
    ;;
split)
    # Both split boxes checked: after the translator, the splitter reads the file itself.
    ask_for_split
    tab_to IDC_RUN
    keys space
    wait_for_stand_in_runs 2
    keys Escape
    wait_for_launcher_exit 120
    expect_log "== pux
arg=-s
arg=paper.tex
opens=$file_hex
end
== zozozuze
stdin=$file_hex
end"
    ;;
escape)
    keys Escape
    wait_for_launcher_exit 120
    expect_log ""
    ;;
*)
    fail "unknown check"
    ;;
esac
echo "PASS ($platform, $check)"
