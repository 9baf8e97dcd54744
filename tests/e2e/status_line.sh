#!/bin/bash
# End-to-end check of the Linux launcher's status line on X11, as the user sees it: while the
# stand-in `pux` and then `zozozuze` run, each takes a picture of the launcher's window, which
# must show the status that Run set before the command ("Running ... ", "Splitting ... ")
# and differ from the window before Run in the status line alone.
#
# Usage: status_line.sh RESOURCE_SCRIPT linux TOOLS_DIR LAUNCHER...
# Exits 77 (skipped) when Xvfb, xdotool or imagemagick is missing.
set -euo pipefail

script=$1 platform=$2 tools=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/common.sh"
source "$here/status_pictures.sh"
require_tools Xvfb xdotool import compare convert identify tesseract

make_work_folder pux-status
failure_context() { echo "$platform, status line on X11"; }
show_evidence() {
    show_file "stand-in log" "${log:-}"
    show_file "launcher output" "$work/launcher.out" 40
}

start_display
prepare_launcher_environment
mkdir "$work/docs" "$work/pictures"
printf '%s\n' '\documentclass{article}' '\begin{document}' 'Hello' '\end{document}' >"$work/docs/paper.tex"
log=$work/stand-in.log
export STAND_IN_LOG=$log
export STAND_IN_PUX_DURING="bash $work/pictures/while-running.sh running"
export STAND_IN_ZOZOZUZE_DURING="bash $work/pictures/while-running.sh splitting"

(cd "$work/docs" && exec setsid "$@" paper.tex >"$work/launcher.out" 2>&1 </dev/null) &
launcher_pid=$!
focus_launcher_window
picture_command=(import -window "$window")
write_picture_command "$work/pictures"

# Both split boxes checked, so that Run runs the splitter too; then the focus on Run, where it
# stays while the commands run.
tab_to IDC_SPLITTABLE
keys space
tab_to IDC_SPLIT_HERE
keys space
tab_to IDC_RUN
steady_picture "$work/pictures/before.png" take_picture
keys Return
wait_until 60 '[ "$(runs_logged)" -ge 2 ]' || fail "Run did not run both stand-ins"
! grep -q '^note=' "$log" || fail "a picture could not be taken: $(grep '^note=' "$log")"
steady_picture "$work/pictures/after.png" take_picture
[ -z "${PUX_PICTURES_DIR:-}" ] || cp "$work"/pictures/*.png "$PUX_PICTURES_DIR/"
judge_status_pictures "$work/pictures" "$script"
echo "PASS ($platform, status line on X11)"
