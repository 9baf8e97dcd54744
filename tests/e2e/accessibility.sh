#!/bin/bash
# End-to-end check of what a screen reader meets in the real Linux launcher: under its own Xvfb,
# inside a session bus of its own (so that the accessibility bus and everything else it starts
# end with it), with accessibility switched on as a screen reader switches it on.
# accessibility_tree.py reads the tree over AT-SPI and acts on it.
#
# Usage: accessibility.sh RESOURCE_SCRIPT linux TOOLS_DIR LAUNCHER...
# Exits 77 (skipped) when Xvfb, xdotool, dbus-run-session, at-spi2-core or python3-pyatspi is
# missing.
set -euo pipefail

script=$1 platform=$2 tools=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/common.sh"
require_tools Xvfb xdotool dbus-run-session dbus-send
require_screen_reader_tools

if [ -z "${PUX_A11Y_OWN_BUS:-}" ]; then
    PUX_A11Y_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$script" "$platform" "$tools" "$@"
fi

make_work_folder pux-a11y

failure_context() { echo "$platform, accessibility"; }

start_display
prepare_launcher_environment
use_stand_in_log "$work/stand-in.log"
# No setting of the desktop's may switch the bridge on or off behind the test's back.
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY NO_AT_BRIDGE

switch_accessibility_on

mkdir "$work/docs"
printf '%s\n' '\documentclass{article}' '\begin{document}' 'Hello' '\end{document}' >"$work/docs/paper.tex"
cd "$work/docs"
"$python" "$here/accessibility_tree.py" "$script" "$@" paper.tex
