#!/bin/bash
# End-to-end checks of the Linux launcher as a native Wayland client (Qt's wayland platform), in
# a headless sway (wlroots' headless backend, pixman renderer). sway refuses to run as root, so
# as root the whole check runs as the unprivileged test user.
#
# Usage: wayland.sh CHECK BUILD_DIR
#   draw   the launcher starts and draws; grim's picture of its window matches the picture of
#          the same launcher on an X display (same size, pixels alike but for a little)
#   keys   typed at through a virtual keyboard (wtype): Space, Tab and Enter reach the controls,
#          judged by what the stand-in `pux` receives; Escape ends it with status 0
#   status the status line, in grim's pictures taken while the stand-ins run, shows each status
#          that Run sets ("Running ... ", "Splitting ... ") and nothing else changes
#   suite  the GoogleTest suite on the wayland platform, with the seat as sway makes it (no
#          keyboard) and with a keyboard in the seat
#   frames the suite with a keyboard in the seat and Qt's thread that reads frame events held
#          up in each frame callback (tests/tools/frame_thread_delay.cpp)
# BUILD_DIR is the Linux build: pux-gui, tests/pux-tests, and the stand-ins and the frame
# thread's delay in tests/tools.
# With PUX_PICTURES_DIR set, draw leaves its two pictures there.
# Exits 77 (skipped) when sway, grim, wtype or Qt's wayland platform is missing.
#
# Why a keyboard is kept in the seat: a headless sway has no keyboard, so its seat offers none.
# wtype's virtual keyboard is then the seat's first: the client is told of it and binds its own
# keyboard only after a round trip, by which time wtype's first key press has gone to no one (it
# arrives only in the list of keys held down when the keyboard focus enters, which a client must
# not take for presses) and only its release is delivered; when wtype exits, the seat has no
# keyboard again. So every lone key that wtype typed was lost. A virtual keyboard that stays for
# the whole check (wtype sleeping) keeps the seat's keyboard, and each later wtype's keys arrive.
set -euo pipefail

check=$1 build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ "${PUX_WAYLAND_AS_USER:-}" != 1 ]; then
    source "$here/common.sh"
    require_tools sway grim wtype swaymsg Xvfb xdotool import compare python3 tesseract
    plugin_found=
    for dir in ${QT_PLUGIN_PATH:+${QT_PLUGIN_PATH//:/ }} /usr/lib/*/qt6/plugins /usr/lib/qt6/plugins; do
        [ -e "$dir/platforms/libqwayland-generic.so" ] && plugin_found=1
    done
    [ -n "$plugin_found" ] || skip_check "Qt's wayland platform (qt6-wayland) is not installed"
    exec env PUX_WAYLAND_AS_USER=1 bash "$here/../checks/as_unprivileged.sh" --reach "$build" --reach "$here" \
        bash "$here/wayland.sh" "$check" "$build"
fi

source "$here/common.sh"
platform=linux tools=$build/tests/tools
make_work_folder pux-wayland
sway_pid= keyboard_pid=
clean_up_more() {
    stop_process "$keyboard_pid"
    stop_process "$sway_pid"
}

failure_context() { echo "wayland, $check"; }
show_evidence() {
    local file
    for file in stand-in.log launcher.out sway.log; do
        show_file "$file" "$work/$file" 30
    done
}

start_sway() {
    cat >"$work/sway.conf" <<'EOF'
output HEADLESS-1 resolution 1024x768 position 0 0
default_border none
default_floating_border none
focus_follows_mouse no
EOF
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
    sway_pid=$!
    wait_until 30 'ls "$XDG_RUNTIME_DIR"/wayland-[0-9] >/dev/null 2>&1 && ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock >/dev/null 2>&1' \
        || fail "sway did not start"
    WAYLAND_DISPLAY=$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-[0-9] | head -n 1)")
    SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -n 1)
    export WAYLAND_DISPLAY SWAYSOCK
}

# A virtual keyboard that stays in the seat for the rest of the check (see above).
keep_a_keyboard() {
    wtype -s 3600000 >/dev/null 2>&1 &
    keyboard_pid=$!
    wait_until 30 'swaymsg -t get_seats | grep -q "\"keyboard\""' || fail "the virtual keyboard did not join the seat"
}

# The launcher's window in sway's tree: "X Y WIDTH HEIGHT FOCUSED", nothing while there is none.
launcher_window() {
    swaymsg -t get_tree | python3 -c '
import json, sys
def views(node):
    if node.get("name") == "PuX launcher" and node.get("pid"):
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)
for view in views(json.load(sys.stdin)):
    r = view["rect"]
    print(r["x"], r["y"], r["width"], r["height"], int(view["focused"]))
    break'
}

# Starts the launcher in $work/docs with the given arguments, on the platform in QT_QPA_PLATFORM.
start_launcher() {
    (cd "$work/docs" && exec setsid "$build/pux-gui" "$@" >"$work/launcher.out" 2>&1 </dev/null) &
    launcher_pid=$!
}

# Runs the suite once and fails unless every test ran and passed; $1 says how it ran, and the
# rest (assignments) is the test program's environment.
run_suite() {
    local how=$1 status=0
    shift
    (cd "$work" && env "$@" "$build/tests/pux-tests") >"$work/suite.out" 2>&1 || status=$?
    grep -E '^\[  (PASSED|FAILED|SKIPPED) ' "$work/suite.out" || true
    # sway activates our windows, so every test must run here: a skip would hide a fault.
    if [ "$status" -ne 0 ] || grep -q '^\[  SKIPPED \]' "$work/suite.out"; then
        if grep -q -E '^\[  (FAILED|SKIPPED) ' "$work/suite.out"; then
            grep -B 3 -A 12 -E '^\[  (FAILED|SKIPPED) ' "$work/suite.out" | head -n 80 >&2
        else
            tail -n 40 "$work/suite.out" >&2
        fi
        # What Qt or the C library said, which a crash's last lines may leave out: the first
        # lines that are neither GoogleTest's nor a failed expectation's report.
        echo "--- the first lines that are not the test runner's" >&2
        grep -v -E '^\[|^Note: Google Test filter|^Google Test trace:|^/.*:[0-9]+: |^(Failed|Expected|Value of|  Actual|Which is)' \
            "$work/suite.out" | head -n 20 >&2 || true
        fail "the suite did not pass in full on Wayland, $how (status $status)"
    fi
}

mkdir "$work/docs"
printf '%s\n' '\documentclass{article}' '\begin{document}' 'Hello' '\end{document}' >"$work/docs/paper.tex"
unset DISPLAY
export QT_WAYLAND_DISABLE_WINDOWDECORATION=1  # sway draws no frame either: the pictures are the dialog alone
start_sway

case "$check" in
draw)
    export QT_QPA_PLATFORM=wayland
    start_launcher paper.tex
    wait_until 60 '[ -n "$(launcher_window)" ] && [ "$(launcher_window | cut -d" " -f5)" = 1 ]' \
        || fail "the launcher's window did not appear focused in sway"
    read -r x y width height _ <<<"$(launcher_window)"
    steady_picture "$work/wayland.png" grim -g "$x,$y ${width}x$height"
    stop_launcher_and_display
    launcher_pid=

    # The same launcher on an X display of its own.
    start_display
    QT_QPA_PLATFORM=xcb start_launcher paper.tex
    focus_launcher_window
    steady_picture "$work/x11.png" import -window "$window"

    wayland_size=$(identify -format '%wx%h' "$work/wayland.png")
    x11_size=$(identify -format '%wx%h' "$work/x11.png")
    [ "$wayland_size" = "$x11_size" ] || fail "the dialog is $wayland_size on Wayland, $x11_size on X"
    # Pixels that differ by more than a tenth in colour: antialiasing may differ a little, a
    # moved control or text differs in hundreds.
    differing=$(compare -metric AE -fuzz 10% "$work/x11.png" "$work/wayland.png" "$work/difference.png" 2>&1 || true)
    total=$((${wayland_size%x*} * ${wayland_size#*x}))
    echo "dialog $wayland_size on both; $differing of $total pixels differ"
    # For looking at them: PUX_PICTURES_DIR, when set, receives both pictures.
    [ -z "${PUX_PICTURES_DIR:-}" ] || cp "$work/wayland.png" "$work/x11.png" "$PUX_PICTURES_DIR/"
    [[ "$differing" =~ ^[0-9]+$ ]] || fail "the pictures could not be compared: $differing"
    [ "$differing" -le $((total / 500)) ] || fail "$differing of $total pixels differ between Wayland and X"
    ;;
keys)
    keep_a_keyboard
    export QT_QPA_PLATFORM=wayland PATH="$tools:$PATH"
    use_stand_in_log "$work/stand-in.log"
    start_launcher paper.tex
    wait_until 60 '[ "$(launcher_window | cut -d" " -f5)" = 1 ]' || fail "the launcher's window did not get the focus"
    focus=IDC_ITALIC
    wl_keys() { wtype -d 40 "$@"; }
    wl_tab_to() {
        local count args=() i
        count=$(tabs_to "$1")
        for ((i = 0; i < count; i++)); do args+=(-k Tab); done
        [ "$count" -eq 0 ] || wl_keys "${args[@]}"
        focus=$1
    }
    # Space checks IDC_ITALIC and IDC_TEXTSTYLE; Enter on the focused "Run" presses it; Escape ends the dialog.
    wl_keys -k space
    wl_tab_to IDC_TEXTSTYLE
    wl_keys -k space
    wl_tab_to IDC_RUN
    wl_keys -k Return
    wait_for_stand_in_runs 1 60
    wl_keys -k Escape
    wait_for_launcher_exit 60
    expected="== pux
arg=-i
arg=-t
arg=paper.tex
end"
    [ "$(grep -v -e '^cwd=' -e '^opens=' "$log")" = "$expected" ] || fail "the stand-in received something else; expected:
$expected"
    ;;
status)
    # The status line while the stand-ins run, in grim's pictures of the window (status_line.sh
    # makes the same check on X11).
    source "$here/status_pictures.sh"
    keep_a_keyboard
    export QT_QPA_PLATFORM=wayland PATH="$tools:$PATH"
    log="$work/stand-in.log"
    mkdir "$work/pictures"
    export STAND_IN_LOG="$log" STAND_IN_PUX_DURING="bash $work/pictures/while-running.sh running"
    export STAND_IN_ZOZOZUZE_DURING="bash $work/pictures/while-running.sh splitting"
    start_launcher paper.tex
    wait_until 60 '[ "$(launcher_window | cut -d" " -f5)" = 1 ]' || fail "the launcher's window did not get the focus"
    read -r x y width height _ <<<"$(launcher_window)"
    picture_command=(grim -g "$x,$y ${width}x$height")
    write_picture_command "$work/pictures"
    focus=IDC_ITALIC
    # Both split boxes checked, so that Run runs the splitter too, then Enter on Run.
    for control in IDC_SPLITTABLE IDC_SPLIT_HERE IDC_RUN; do
        count=$((($(position_of "$control") - $(position_of "$focus") + ${#tab_order[@]}) % ${#tab_order[@]}))
        tabs=()
        for ((i = 0; i < count; i++)); do tabs+=(-k Tab); done
        wtype -d 40 "${tabs[@]}"
        focus=$control
        [ "$control" = IDC_RUN ] || wtype -d 40 -k space
    done
    steady_picture "$work/pictures/before.png" take_picture
    wtype -k Return
    wait_until 60 '[ "$(runs_logged)" -ge 2 ]' || fail "Run did not run both stand-ins"
    ! grep -q '^note=' "$log" || fail "a picture could not be taken: $(grep '^note=' "$log")"
    steady_picture "$work/pictures/after.png" take_picture
    judge_status_pictures "$work/pictures" "$here/../../resources/pux-gui.rc"
    ;;
suite)
    export QT_QPA_PLATFORM=wayland
    for seat in "without a keyboard" "with a keyboard"; do
        echo "== the suite on Wayland, the seat $seat"
        [ "$seat" = "without a keyboard" ] || keep_a_keyboard
        run_suite "the seat $seat"
    done
    ;;
frames)
    # What busy cores do now and then, every time: Qt's thread that reads frame events held up
    # inside each frame callback, where a window destroyed too early crashes the program.
    export QT_QPA_PLATFORM=wayland
    keep_a_keyboard
    run_suite "the frame thread held up" LD_PRELOAD="$tools/libframe-thread-delay.so"
    ;;
*)
    fail "unknown check"
    ;;
esac
echo "PASS (wayland, $check)"
