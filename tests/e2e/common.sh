# Pieces shared by the end-to-end scripts, sourced by them: the tools they need, bounded waiting,
# a private X display, the environment in which each build's launcher finds the stand-ins, typing
# at the dialog, and the reading of what the stand-ins logged. Each helper is written here once.
#
# The globals that the scripts and these pieces share: what each holds, and who sets it.
#   platform      linux or windows, the build under test. Set by the script.
#   tools         the build's folder of the stand-ins `pux` and `zozozuze`. Set by the script.
#   work          the scratch folder, removed at exit. Set by make_work_folder.
#   xvfb_pid      the private Xvfb, ended at exit; empty while there is none. Set by start_display.
#   launcher_pid  the launcher, leader of its own process group, ended at exit; empty while none
#                 runs. Set by the script when it starts one (as a child of its shell wherever
#                 the exit status is read), emptied by wait_for_launcher_exit.
#   log           the stand-ins' log as this shell names it. Set by use_stand_in_log.
#   window        the launcher's X window. Set by focus_launcher_window.
#   focus         the control that has the keyboard focus, by its name in resources/resource.h.
#                 Set by focus_launcher_window and tab_to, and by the script when it moves the
#                 focus otherwise.
#   run_args      the arguments of the run that read_run read, an array. Set by read_run.
#   run_cwd       the working folder of that run. Set by read_run.
#   python        the python3 that reads AT-SPI. Set by require_screen_reader_tools.
#   tab_order     the tab stops after the defaults, read from tests/support/launcher_template.h.
# The script defines failure_context, whose text the library's fail shows as "FAIL (context):
# message", and, if it has more to show or to clean up, show_evidence (shown after that line)
# and clean_up_more. Failing, skipping (skip_check) and needing tools (require_tools) are the
# library's.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/library.sh"

# Ends process $1, a child of this shell, and waits for it; nothing when $1 is empty.
stop_process() {
    if [ -n "$1" ]; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}

# Ends the launcher, which leads its own process group (so this also ends whatever it started),
# and the display.
stop_launcher_and_display() {
    if [ -n "${launcher_pid:-}" ]; then
        kill -KILL -- "-$launcher_pid" 2>/dev/null || true
        wait "$launcher_pid" 2>/dev/null || true
    fi
    stop_process "${xvfb_pid:-}"
}

# Makes the script's scratch folder ($work, named after $1) and, however the script ends, ends
# the launcher and the display, runs the script's own clean_up_more if it defines one, and
# removes the folder.
make_work_folder() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    xvfb_pid=
    launcher_pid=
    trap 'stop_launcher_and_display; if declare -F clean_up_more >/dev/null; then clean_up_more; fi; rm -rf "$work"' EXIT
    trap 'exit 1' INT TERM HUP
}

# Shows file $2 under the heading $1, the last $3 lines of it (all of it without $3), when it
# exists and is not empty.
show_file() {
    if [ -n "$2" ] && [ -s "$2" ]; then
        echo "--- $1"
        if [ -n "${3:-}" ]; then tail -n "$3" "$2"; else cat "$2"; fi
    fi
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

# Takes pictures with COMMAND (writing to the file named last) until two in a row are alike, so
# that the window has finished drawing; fails after six seconds.
steady_picture() {
    local out=$1 next=${1%.png}-next.png tries
    shift
    "$@" "$out"
    for ((tries = 30; tries > 0; tries--)); do
        sleep 0.2
        "$@" "$next"
        if [ "$(compare -metric AE "$out" "$next" null: 2>&1 || true)" = 0 ]; then
            rm -f "$next"
            return 0
        fi
        mv "$next" "$out"
    done
    fail "the picture did not settle"
}

# A display of our own, with one screen of the size $1 (1024x768x24 without it): Xvfb picks a
# free number and writes it to descriptor 3 once it listens.
# -noreset: by default the server resets whenever its last client leaves, and a client that
# connects during the reset fails ("Can't open display"); with it the server also keeps the
# resources set on it. Between two xdotool calls, before a launcher has connected or after one
# has ended, no client is left, so without it any later connection could fail at random.
start_display() {
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${1:-1024x768x24}" 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_until 30 '[ -s "$work/display" ]' || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$work/display")"
}

# A Wine prefix of the script's alone, made new in its scratch folder: a new user's, on 32-bit
# Windows. winemenubuilder is off, so that the shortcuts that an installer makes do not become
# desktop entries in the home folder of whoever runs the check.
use_new_wine_prefix() {
    export WINEPREFIX="$work/prefix" WINEARCH=win32 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
}

# The products that Apps lists, one "{code}|||name" line each: Apps reads Windows Installer's
# Uninstall key (in the Wine prefix in use), one subkey named by the product code per product. The key is read, not the
# list of Wine's uninstaller, which Wine 10 prints on the error stream and Wine 8 on the output.
products() {
    local uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' key name
    wine reg query "$uninstall" 2>/dev/null | tr -d '\r' | grep -i '\\Uninstall\\.' |
        while IFS= read -r key; do
            name=$(wine reg query "$key" /v DisplayName 2>/dev/null | tr -d '\r\0' |
                sed -n 's/^    DisplayName    REG_[A-Z_]*    //p')
            [ "$name" != "PuX launcher" ] || echo "${key##*\\}|||$name"
        done
}

# Wine shows the Linux file system as drive Z:.
windows_path() {
    local path=$1
    printf 'Z:%s' "${path//\//\\}"
}

# Qt on the real X display, with a runtime folder of the test's own.
prepare_qt_environment() {
    # The test presets ask for Qt's offscreen platform; these tests need the real X display.
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# The stand-ins first on the path that the launcher's interpreter searches (Wine puts WINEPATH
# in front of the PATH that cmd.exe searches), and the display settings of each build.
prepare_launcher_environment() {
    export PATH="$tools:$PATH"
    if [ "$platform" = windows ]; then
        # A prefix holds one architecture for good: a 64-bit (WoW64) run has prefixes of its own.
        if [ -n "${WINEPREFIX:-}" ] && [ "${WINEARCH:-win32}" != win32 ]; then
            export WINEPREFIX="$WINEPREFIX-$WINEARCH"
        fi
        export WINEPATH
        WINEPATH=$(windows_path "$tools")
    else
        prepare_qt_environment
    fi
}

# Makes FILE ($1) the stand-ins' log: $log names it for this shell, STAND_IN_LOG for the
# stand-ins, in the Windows form under Wine.
use_stand_in_log() {
    log=$1
    export STAND_IN_LOG=$log
    [ "$platform" != windows ] || STAND_IN_LOG=$(windows_path "$log")
}

# A home of the test's own in the scratch folder, with the folders where programs keep their
# settings, data, caches and state, so that nothing of the user's is read or written.
use_scratch_home() {
    export HOME=$work/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
    export XDG_STATE_HOME=$HOME/.local/state
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
}

# Skips the script unless a screen reader's pieces are there: the AT-SPI bus (at-spi2-core) and
# Debian's own python3 with pyatspi (python3-pyatspi), which $python then names.
require_screen_reader_tools() {
    python=/usr/bin/python3
    [ -x "$python" ] || python=$(command -v python3) || true
    [ -x /usr/libexec/at-spi-bus-launcher ] && "$python" -c 'import pyatspi' 2>/dev/null ||
        skip_check "at-spi2-core or python3-pyatspi is not installed"
}

# A screen reader's first step: it asks the accessibility bus to be enabled, which also starts
# the bus. Needs the session bus.
switch_accessibility_on() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
        fail "could not switch accessibility on"
}

# Gives each character outside ASCII of the texts a key of its own on the display's keyboard (the
# first keys that have no symbol), as a keyboard layout that holds them does: xdotool then types
# them by those keys. For a character without a key it binds a key for a moment only, and a
# busy program that reads the key after that gets no character. The keys given by an earlier
# call are taken back first, so that a script can give the keys of one text after another.
# Needs a UTF-8 locale.
given_keys=()
give_keys_to() {
    local text character code i=0 given=' ' free=() key
    for key in "${given_keys[@]}"; do
        xmodmap -e "keycode $key =" || fail "could not take back key $key"
    done
    given_keys=()
    mapfile -t free < <(xmodmap -pke | awk '$3 == "=" && NF == 3 && $2 > 8 { print $2 }')
    for text in "$@"; do
        while [ -n "$text" ]; do
            character=${text:0:1}
            text=${text:1}
            printf -v code '%04X' "'$character"
            [ $((16#$code)) -gt 127 ] && [[ "$given" != *" $code "* ]] || continue
            [ "$i" -lt "${#free[@]}" ] || fail "no free key left on the display's keyboard for U+$code"
            xmodmap -e "keycode ${free[$i]} = U$code U$code" || fail "could not give U+$code a key"
            given+="$code "
            given_keys+=("${free[$i]}")
            i=$((i + 1))
        done
    done
}

# The tab stops after the defaults, by the names of resources/resource.h: each radio group is
# entered at its checked member. Read from the list that the C++ tests check the dialog against.
template_table="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/launcher_template.h"
mapfile -t tab_order < <(sed -n '/^const std::vector<int> tab_order_after_defaults = {/,/};/p' \
    "$template_table" | grep -o 'IDC_[A-Z0-9_]*')
[ "${#tab_order[@]}" -gt 0 ] || fail "no tab order in $template_table"
resource_header="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../resources" && pwd)/resource.h"

# The number of control $1, a name of the resource header, where the numbers are written.
control_id() {
    local id
    id=$(awk -v name="$1" '$1 == "#define" && $2 == name { print $3 }' "$resource_header")
    [ -n "$id" ] || fail "$1 names no control of $resource_header"
    echo "$id"
}

# The place of control $1 (a name of the resource header) in the tab order.
position_of() {
    local i
    control_id "$1" >/dev/null
    for i in "${!tab_order[@]}"; do
        if [ "${tab_order[$i]}" = "$1" ]; then
            echo "$i"
            return
        fi
    done
    fail "control $1 is no tab stop"
}

keys() { xdotool key --delay 40 "$@"; }

# How many Tabs lead forward from the control that has the focus ($focus) to control $1.
tabs_to() {
    local from to
    from=$(position_of "$focus")
    to=$(position_of "$1")
    echo $(((to - from + ${#tab_order[@]}) % ${#tab_order[@]}))
}

# Walks forward with Tab from the control that has the focus ($focus) to control $1.
tab_to() {
    local count
    count=$(tabs_to "$1")
    [ "$count" -eq 0 ] || xdotool key --delay 40 --repeat "$count" Tab
    focus=$1
}

# Presses Run from the keyboard: Enter on the focused button.
press_run() {
    tab_to IDC_RUN
    keys Return
}

# Checks both split boxes, so that Run also pipes the file through zozozuze.
ask_for_split() {
    tab_to IDC_SPLITTABLE
    keys space
    tab_to IDC_SPLIT_HERE
    keys space
}

# Prints the first visible window whose title matches the pattern $2, waiting at most $1 seconds
# for one to appear; prints nothing when none did. Each look is one short xdotool search, every
# tenth of a second: xdotool exits on any X error, and a search that reads the windows while
# another program destroys one of its own (Wine does so while it sets up a prefix) gets
# BadWindow, so its own --sync wait would give up at the first such error.
find_window() {
    local seconds=$1 pattern=$2 found tries
    for ((tries = seconds * 10; tries > 0; tries--)); do
        found=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.1
    done
}

# Whether window $1 exists and is shown. Asked of that one window, so no other window's coming
# or going can disturb the answer.
window_is_visible() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Gives window $1 the keyboard focus and waits until it has it; $2 names the window for the
# failure's text.
give_focus_to() {
    timeout 30 xdotool windowfocus --sync "$1" || fail "could not give $2 the focus"
}

# Waits for the launcher's window, gives it the keyboard focus, and notes that the dialog's first
# tab stop has it, as it does when the dialog opens.
focus_launcher_window() {
    window=$(find_window 180 '^PuX launcher$')
    [ -n "$window" ] || fail "the launcher's window did not appear"
    give_focus_to "$window" "the launcher's window"
    focus=${tab_order[0]}
}

# Waits at most $1 seconds for the launcher ($launcher_pid, a child of this shell) to end, and
# fails unless it ended with status 0.
wait_for_launcher_exit() {
    local status=0
    wait_until "$1" '! kill -0 "$launcher_pid" 2>/dev/null' || fail "the launcher did not end within $1 seconds"
    wait "$launcher_pid" || status=$?
    launcher_pid=
    [ "$status" -eq 0 ] || fail "the launcher exited with status $status"
}

# How many runs of the stand-ins the log ($log) holds so far.
runs_logged() {
    if [ -e "$log" ]; then
        grep -c '^end$' "$log" || true
    else
        echo 0
    fi
}

# Waits at most $2 seconds (120 without it) until the log holds $1 runs of the stand-ins or more.
wait_for_stand_in_runs() {
    wait_until "${2:-120}" '[ "$(runs_logged)" -ge '"$1"' ]' || fail "expected $1 stand-in run(s), saw $(runs_logged)"
}

# Prints the lines of run $1 (counted from 1) of the log, without its "== name" and "end" lines.
run_record() {
    awk -v want="$1" '/^== / { n++; next } /^end$/ { next } n == want' "$log"
}

# Prints the bytes of file $1 in hexadecimal, as the stand-ins log what they read ("opens=",
# "stdin=").
hex_of() { od -An -v -tx1 "$1" | tr -d ' \n'; }

# Undoes the stand-in's escapes (a backslash as \\, a control character as \xNN) into the
# variable named $1.
decode_into() {
    printf -v "$1" '%b' "$2"
}

# Sets the array run_args to the arguments of run $1 and run_cwd to its working folder.
read_run() {
    local line value
    run_args=()
    run_cwd=
    while IFS= read -r line; do
        case "$line" in
        cwd=*) decode_into run_cwd "${line#cwd=}" ;;
        arg=*)
            decode_into value "${line#arg=}"
            run_args+=("$value")
            ;;
        esac
    done < <(run_record "$1")
}

# Turns a path that a stand-in was given, against the working folder it ran in, into the Linux
# path of the same entry. Under Wine the platform itself is asked (short names included).
linux_path_of() {
    local path=$1 cwd=$2
    if [ "$platform" = windows ]; then
        case "$path" in
        [A-Za-z]:\\*) ;;
        *) path="$cwd\\$path" ;;
        esac
        WINEDEBUG=-all winepath -u "$path" 2>/dev/null
    else
        case "$path" in
        /*) printf '%s\n' "$path" ;;
        *) printf '%s\n' "$cwd/$path" ;;
        esac
    fi
}
