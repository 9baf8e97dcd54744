#!/bin/bash
# End-to-end check of the launcher as a desktop starts it: through its installed desktop entry,
# by `gio launch` (as GNOME's file manager launches, in a terminal for Terminal=true: xterm, the
# only one on the path), from the home folder, with a TeX file in a folder whose name holds a
# blank and a letter outside ASCII. Judged by the stand-in `pux` after Run: the folder it ran in,
# and that its argument opens the file.
#
# Usage: desktop_entry.sh CHECK linux TOOLS_DIR INSTALLED [PREFIX_NAME]
#   CHECK      with-file: opened on the file, the launcher runs in the file's folder.
#              without-file: started as from the menu, it runs where it was started (the path
#              is then typed into the file field).
#              terminal: started in a terminal as `pux-gui PATH`, it runs where it was started.
#   INSTALLED  a build folder, installed first into a scratch prefix whose name holds a blank
#              and a letter outside ASCII; or an installed desktop entry (.../share/applications/
#              org.example.pux_gui.desktop), whose program is .../bin/pux-gui.
#   PREFIX_NAME  the scratch prefix's folder name (by default "Programs für alle").
# Exits 77 (skipped) when a tool that it needs is missing, and says which.
set -euo pipefail

check=$1 platform=$2 tools=$3 installed=$4 prefix_name=${5:-Programs für alle}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/common.sh"
require_tools Xvfb xdotool xmodmap xterm gio dbus-run-session
gio help launch >/dev/null 2>&1 || skip_check "this gio has no launch command (GLib 2.72 or later)"
case $check in with-file | without-file | terminal) ;; *) echo "unknown check $check" >&2; exit 2 ;; esac

if [ -z "${PUX_DESKTOP_BUS:-}" ]; then
    PUX_DESKTOP_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

make_work_folder pux-desktop
xterm_pid=
clean_up_more() { [ -z "$xterm_pid" ] || kill "$xterm_pid" 2>/dev/null || true; }
failure_context() { echo "$platform, desktop entry, $check"; }
show_evidence() { show_file "stand-in log" "${log:-}"; }

if [ -d "$installed" ]; then
    prefix=$work/$prefix_name
    cmake --install "$installed" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "could not install: $(cat "$work/install.log")"
    entry=$prefix/share/applications/org.example.pux_gui.desktop
else
    entry=$installed
    prefix=$(cd "$(dirname "$entry")/../.." && pwd)
fi
program=$prefix/bin/pux-gui
[ -f "$entry" ] && [ -x "$program" ] || fail "no desktop entry $entry or program $program"
if command -v desktop-file-validate >/dev/null; then
    report=$(desktop-file-validate "$entry" 2>&1) && [ -z "$report" ] || fail "desktop-file-validate: $report"
else
    note_skip "the desktop entry's validation: desktop-file-validate is not installed"
fi

start_display
use_scratch_home
folder="$HOME/Thesis wörk"
file=$folder/paper.tex
mkdir -p "$folder"
printf '%s\n' '\documentclass{article}' '\begin{document}' 'x' '\end{document}' >"$file"
use_stand_in_log "$work/stand-in.log"
prepare_qt_environment
export LC_ALL=C.UTF-8
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
[ "$check" != without-file ] || give_keys_to "$file"
# What the desktop starts searches a path on which GLib finds xterm as the only terminal it
# knows, and the launcher's interpreter the stand-ins.
mkdir "$work/terminal"
ln -s "$(command -v xterm)" "$work/terminal/xterm"
desktop_path=$tools:$work/terminal

# Everything starts from the home folder, as a file manager does.
cd "$HOME"
case $check in
with-file | without-file)
    entry_arguments=()
    [ "$check" = without-file ] || entry_arguments=("$file")
    env PATH="$desktop_path" "$(command -v gio)" launch "$entry" "${entry_arguments[@]}" >"$work/gio.out" 2>&1 ||
        fail "gio launch failed: $(cat "$work/gio.out")"
    ;;
terminal) env PATH="$desktop_path" xterm -e "$program" "$file" >"$work/xterm.out" 2>&1 & ;;
esac
focus_launcher_window
launcher_pid=$(xdotool getwindowpid "$window") || fail "the launcher's window names no process"
# The launcher leads the process group of the terminal's session; the terminal is its parent.
xterm_pid=$(ps -o ppid= -p "$launcher_pid" | tr -d ' ')
[ "$(ps -o comm= -p "$xterm_pid")" = xterm ] || fail "the launcher does not run in xterm but under $(ps -o args= -p "$xterm_pid")"
if [ "$check" = without-file ]; then
    tab_to IDC_FILE
    xdotool type --delay 60 -- "$file"
fi
press_run
wait_for_stand_in_runs 1 60
keys Escape
wait_until 60 '! kill -0 "$launcher_pid" 2>/dev/null' || fail "the launcher did not end on Escape"
launcher_pid=
wait_until 30 '! kill -0 "$xterm_pid" 2>/dev/null' || fail "the terminal did not end with the launcher"
xterm_pid=

read_run 1
expected=$HOME
[ "$check" != with-file ] || expected=$folder
[ "$run_cwd" = "$expected" ] || fail "the stand-in ran in \"$run_cwd\", not in \"$expected\""
[ "${#run_args[@]}" -eq 1 ] || fail "the translator got ${#run_args[@]} arguments, not one"
value=$(linux_path_of "${run_args[0]}" "$run_cwd")
[ -n "$value" ] && [ "$value" -ef "$file" ] || fail "the translator's argument \"${run_args[0]}\" does not open the file"
echo "PASS ($platform, desktop entry, $check): ran in $run_cwd with ${run_args[0]}"
