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

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed; skipping" >&2
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pux-e2e.XXXXXX")
xvfb_pid=
launcher_pid=
cleanup() {
    # The launcher leads its own process group, so this also ends whatever it started.
    if [ -n "$launcher_pid" ]; then
        kill -KILL -- "-$launcher_pid" 2>/dev/null || true
        wait "$launcher_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL ($platform, $check): $*" >&2
    if [ -s "$work/stand-in.log" ]; then
        echo "--- stand-in log" >&2
        cat "$work/stand-in.log" >&2
    fi
    if [ -s "$work/launcher.out" ]; then
        echo "--- launcher output" >&2
        tail -n 40 "$work/launcher.out" >&2
    fi
    exit 1
}

# Polls CONDITION (a shell command) every tenth of a second for at most SECONDS.
wait_until() {
    local seconds=$1 tries
    shift
    for ((tries = seconds * 10; tries > 0; tries--)); do
        if eval "$1"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# A display of our own: Xvfb picks a free number and writes it to descriptor 3 once it listens.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until 30 '[ -s "$work/display" ]' || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

# The TeX file lies in the folder the launcher starts in; the split must deliver these bytes.
mkdir "$work/docs"
printf '%s\n' '\documentclass{article}' '\begin{document}' 'Hello, 50% world!' '\end{document}' \
    >"$work/docs/paper.tex"
file_hex=$(od -An -v -tx1 "$work/docs/paper.tex" | tr -d ' \n')

export PATH="$tools:$PATH"
if [ "$platform" = windows ]; then
    # Wine shows the Linux file system as drive Z:, and puts WINEPATH in front of the PATH that
    # cmd.exe searches.
    windows_path() { local path=$1; printf 'Z:%s' "${path//\//\\}"; }
    export STAND_IN_LOG WINEPATH
    STAND_IN_LOG=$(windows_path "$work/stand-in.log")
    WINEPATH=$(windows_path "$tools")
else
    export STAND_IN_LOG="$work/stand-in.log"
    # The test presets ask for Qt's offscreen platform; this test needs the real X display.
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

launcher_args=()
[ "$check" = escape ] || launcher_args=(paper.tex)
cd "$work/docs"
setsid "$@" "${launcher_args[@]}" >"$work/launcher.out" 2>&1 </dev/null &
launcher_pid=$!

window=$(timeout 180 xdotool search --sync --onlyvisible --name '^PuX launcher$' | head -n 1) || true
[ -n "$window" ] || fail "the launcher's window did not appear"
timeout 30 xdotool windowfocus --sync "$window" || fail "could not give the launcher's window the focus"

# The tab stops after the defaults: each radio group is entered at its checked member.
tab_order=(112 113 101 120 124 128 114 138 134 106 107 115 108 117 133)
focus=112  # the first tab stop has the focus when the dialog opens

position_of() {
    local i
    for i in "${!tab_order[@]}"; do
        if [ "${tab_order[$i]}" = "$1" ]; then
            echo "$i"
            return
        fi
    done
    fail "control $1 is no tab stop"
}

keys() { xdotool key --delay 40 "$@"; }

# Walks forward with Tab from the control that has the focus to control $1.
tab_to() {
    local from to count tabs=()
    from=$(position_of "$focus")
    to=$(position_of "$1")
    count=$(((to - from + ${#tab_order[@]}) % ${#tab_order[@]}))
    while [ "$count" -gt 0 ]; do
        tabs+=(Tab)
        count=$((count - 1))
    done
    [ ${#tabs[@]} -eq 0 ] || keys "${tabs[@]}"
    focus=$1
}

runs_logged() {
    if [ -e "$work/stand-in.log" ]; then
        grep -c '^end$' "$work/stand-in.log" || true
    else
        echo 0
    fi
}

wait_for_runs() {
    wait_until 120 '[ "$(runs_logged)" -ge '"$1"' ]' || fail "expected $1 stand-in run(s), saw $(runs_logged)"
}

# Waits for the launcher to end and checks that its exit status is 0.
expect_exit_zero() {
    local status=0
    wait_until 120 '! kill -0 "$launcher_pid" 2>/dev/null' || fail "the launcher did not end"
    wait "$launcher_pid" || status=$?
    launcher_pid=
    [ "$status" -eq 0 ] || fail "the launcher exited with status $status"
}

# Compares what the stand-ins received (working folders aside) with the expected record.
expect_log() {
    local actual
    actual=$(grep -v '^cwd=' "$work/stand-in.log" 2>/dev/null || true)
    [ "$actual" = "$1" ] || fail "the stand-ins received something else; expected:
$1"
}

case "$check" in
file-and-options)
    # Space checks 112 and 113; Enter on the focused "Run" presses it.
    keys space
    tab_to 113
    keys space
    tab_to 108
    keys Return
    wait_for_runs 1
    keys Escape
    expect_exit_zero
    expect_log "== pux
arg=-i
arg=-t
arg=paper.tex
end"
    ;;
split)
    # Both split boxes checked: after the translator, the splitter reads the file itself.
    tab_to 114
    keys space
    tab_to 138
    keys space
    tab_to 108
    keys space
    wait_for_runs 2
    keys Escape
    expect_exit_zero
    expect_log "== pux
arg=-s
arg=paper.tex
end
== zozozuze
stdin=$file_hex
end"
    ;;
escape)
    keys Escape
    expect_exit_zero
    expect_log ""
    ;;
*)
    fail "unknown check"
    ;;
esac
echo "PASS ($platform, $check)"
