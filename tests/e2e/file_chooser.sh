#!/bin/bash
# End-to-end check of "Select..." on Linux as a user meets it on each kind of desktop: the real
# launcher under an Xvfb of its own, on a session bus of its own, typed at with xdotool, what it
# shows read over AT-SPI, and what Run hands the stand-in `pux`.
#
# Usage: file_chooser.sh ROUTE ACTION RESOURCE_SCRIPT linux TOOLS_DIR LAUNCHER...
#   ROUTE    the desktop, and so the box that Qt chooses:
#            gtk      a GNOME-like session (XDG_CURRENT_DESKTOP=GNOME, qt6-gtk-platformtheme):
#                     GTK's file chooser, drawn in the launcher's own process
#            portal   QT_QPA_PLATFORMTHEME=xdgdesktopportal, with xdg-desktop-portal and
#                     xdg-desktop-portal-gtk started on the test's bus: the chooser must be
#                     drawn by the portal's GTK back end, a process of its own
#            sandbox  no theme named, but SNAP set, as inside a Snap: Qt takes the portal itself
#            own      no desktop: Qt's own file box
#            german   Qt's own box under de_DE.UTF-8 against C.UTF-8 (ACTION escape only): Qt's
#                     labels in German, the launcher's own texts unchanged
#   ACTION   pick: Ctrl+L (Ctrl+A in Qt's own box), a path with a blank and letters outside
#            ASCII in its folder's name and its own, Enter: the file field and the command
#            display show it, and Run hands it to the stand-in `pux` intact, run in the file's
#            folder. escape: Escape in the box keeps the field as it was.
#            proposed (gtk, own): Enter at once takes what the box proposes, the file named on
#            the command line in the folder it was started in.
# Exits 77 (skipped) when a tool or package that the route needs is missing, and says which.
set -euo pipefail

route=$1 action=$2 script=$3 platform=$4 tools=$5
shift 5
launcher=("$@")
here=$(cd "$(dirname "$0")" && pwd)
arguments=("$route" "$action" "$script" "$platform" "$tools" "$@")

source "$here/common.sh"

# Skips the check when a Debian package that the route needs is not installed.
require_packages() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            skip_check "$package is not installed"
    done
}

failure_context() { echo "$platform, $route, $action"; }
show_evidence() {
    local output
    show_file "stand-in log" "${log:-}"
    for output in "$work"/launcher*.out; do
        show_file "$(basename "$output")" "$output" 40
    done
}

# What the bus started must be gone before the scratch folder is removed (the outer part).
clean_up_more() { wait_for_services; }
services_gone() {
    local pid
    for pid in $(cat "$work/service-pids"); do
        ! kill -0 "$pid" 2>/dev/null || return 1
    done
}
wait_for_services() {
    local pid
    [ -s "$work/service-pids" ] || return 0
    wait_until 15 services_gone && return 0
    for pid in $(cat "$work/service-pids"); do kill -KILL "$pid" 2>/dev/null || true; done
}

# Notes the processes that the bus started, for the outer part to see them gone.
note_services() {
    local name pid
    for name in $(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                  org.freedesktop.DBus.ListNames 2>/dev/null | sed -n 's/^ *string "\([^:][^"]*\)"$/\1/p'); do
        [ "$name" != org.freedesktop.DBus ] || continue
        pid=$(bus_pid_of "$name") && echo "$pid"
    done | sort -u >"$work/service-pids"
}
bus_pid_of() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null | awk '/uint32/ { print $2 }'
}

# How the command display shows a name of the table of names in every script: its Linux column,
# with the folder that the name was given in for {dir} and {root}.
shown_for() {
    local display
    display=$(awk -F'\t' -v name="$1" '$1 == name { print $2 }' "$here/../names-in-every-script.txt")
    [ -n "$display" ] || fail "\"$1\" is not in the table of names"
    display=${display/\{dir\}/"$2"}
    printf %s "${display/\{root\}/"$2"}"
}

# Starts the launcher on start.tex in the folder that holds it, in the locale given as $1, with
# the variables of $launcher_environment.
start_launcher() {
    (cd "$docs" && exec env "${launcher_environment[@]}" LC_ALL="$1" setsid "${launcher[@]}" start.tex \
        >"$work/launcher-$1.out" 2>&1 </dev/null) &
    launcher_pid=$!
    focus_launcher_window
}

# What the launcher's dialog shows, control by control ("ID<TAB>name<TAB>text").
controls_shown() {
    "$python" "$here/window_texts.py" controls "$script" "$launcher_pid"
}
# The text that control $1 (a name of the resource header) shows now.
field_of() {
    local id
    id=$(control_id "$1")
    controls_shown | awk -F'\t' -v id="$id" '$1 == id { print $3 }'
}
# The name and the text of control $2 in the listing $1 that controls_shown wrote.
listed_for() {
    local id
    id=$(control_id "$2")
    awk -F'\t' -v id="$id" '$1 == id { print $2 "\t" $3 }' "$1"
}

# Opens the box with Select... and waits for it: sets $box to its window.
open_box() {
    local title=$1
    tab_to IDC_SELECT
    keys space
    box=$(timeout 60 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) || true
    [ -n "$box" ] || fail "no box \"$title\" appeared after Select..."
}

# The box must be the one that the route's desktop offers, drawn by the process that should.
check_box_kind() {
    local role pid
    role=$(xprop -id "$box" WM_WINDOW_ROLE | sed -n 's/^WM_WINDOW_ROLE(STRING) = "\(.*\)"$/\1/p')
    pid=$(xdotool getwindowpid "$box" 2>/dev/null) || fail "the box's window names no process"
    case $route in
    gtk)
        [ "$role" = GtkFileChooserDialog ] || fail "the box is no GTK file chooser (window role \"$role\")"
        [ "$pid" = "$launcher_pid" ] || fail "GTK's chooser was drawn by process $pid, not by the launcher"
        ;;
    portal | sandbox)
        [ "$role" = GtkFileChooserDialog ] || fail "the box is no GTK file chooser (window role \"$role\")"
        [ "$pid" = "$portal_back_end" ] ||
            fail "the chooser was drawn by process $pid, not by the portal's back end ($portal_back_end; the launcher is $launcher_pid)"
        ;;
    own | german)
        [ -z "$role" ] || fail "the box has the window role \"$role\": not Qt's own"
        [ "$pid" = "$launcher_pid" ] || fail "Qt's own box was drawn by process $pid, not by the launcher"
        ;;
    esac
    echo "box: \"$(xdotool getwindowname "$box")\", window role \"$role\", drawn by process $pid (launcher $launcher_pid${portal_back_end:+, portal back end $portal_back_end})"
}

# Waits until the box captioned $1 is gone.
wait_box_closed() {
    wait_until 30 '! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1' || fail "the box did not close"
}

# Ends the launcher as a user does, by Escape in its window; its exit status must be 0.
end_launcher() {
    give_focus_to "$window" "the launcher's window"
    keys Escape
    wait_for_launcher_exit 60
}

# ---- the flow

require_tools Xvfb xdotool xprop xmodmap dbus-run-session dbus-send
require_screen_reader_tools
case $route in
gtk) require_packages qt6-gtk-platformtheme ;;
portal | sandbox) require_packages qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme xdg-desktop-portal xdg-desktop-portal-gtk ;;
own) ;;
german)
    require_packages qt6-translations-l10n locales
    require_tools localedef
    ;;
*) echo "unknown route $route" >&2; exit 2 ;;
esac
case $route/$action in
german/escape | gtk/proposed | own/proposed | gtk/pick | portal/pick | sandbox/pick | own/pick | \
    gtk/escape | portal/escape | sandbox/escape | own/escape) ;;
*) echo "unknown action $action for $route" >&2; exit 2 ;;
esac

if [ -z "${PUX_CHOOSER_BUS:-}" ]; then
    # The scratch folder, the display and the environment come first, so that whatever the bus
    # starts (the accessibility bus, the portal and its back end) sees them: their files land in
    # the scratch home, and they draw on this display.
    make_work_folder pux-chooser
    start_display
    prepare_launcher_environment
    use_scratch_home
    # GTK's settings are kept in memory, not in a dconf database (nor by a dconf service).
    export GSETTINGS_BACKEND=memory
    # Nothing of the desktop that the test runs on may choose another box behind its back.
    unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
        GNOME_DESKTOP_SESSION_ID GTK_USE_PORTAL SNAP FLATPAK_ID QT_LINUX_ACCESSIBILITY_ALWAYS_ON \
        QT_ACCESSIBILITY NO_AT_BRIDGE LANGUAGE LC_ALL
    export LANG=C.UTF-8
    case $route in
    gtk) export XDG_CURRENT_DESKTOP=GNOME ;;
    portal) export XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORMTHEME=xdgdesktopportal ;;
    sandbox) export XDG_CURRENT_DESKTOP=GNOME ;;
    german)
        # A German locale of the test's own, so that the machine's locales stay as they are.
        mkdir "$work/locale"
        localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" >"$work/localedef.log" 2>&1 ||
            fail "could not make the locale de_DE.UTF-8: $(cat "$work/localedef.log")"
        export LOCPATH=$work/locale
        ;;
    esac
    # The bus starts only the services that the test names: the accessibility bus, the portal
    # and its GTK back end; no document portal (a FUSE file system), no dconf, no gvfs. The
    # portal knows of the GTK back end alone, whatever other back ends the machine has.
    mkdir "$work/services" "$work/bus" "$work/portals"
    for service in org.a11y.Bus org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.gtk; do
        [ ! -f "/usr/share/dbus-1/services/$service.service" ] ||
            cp "/usr/share/dbus-1/services/$service.service" "$work/services/"
    done
    [ ! -f /usr/share/xdg-desktop-portal/portals/gtk.portal ] ||
        cp /usr/share/xdg-desktop-portal/portals/gtk.portal "$work/portals/"
    export XDG_DESKTOP_PORTAL_DIR=$work/portals
    cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$work/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    status=0
    PUX_CHOOSER_BUS=1 PUX_CHOOSER_WORK=$work dbus-run-session --config-file="$work/bus.conf" -- \
        bash "$0" "${arguments[@]}" || status=$?
    exit $status
fi

# On the test's own bus from here on.
work=$PUX_CHOOSER_WORK
launcher_pid=
trap 'note_services; stop_launcher_and_display' EXIT
trap 'exit 1' INT TERM HUP

switch_accessibility_on
portal_back_end=
if [ "$route" = portal ] || [ "$route" = sandbox ]; then
    # The portal, asked for its file chooser's version as Qt asks, and its GTK back end.
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
        org.freedesktop.DBus.Properties.Get string:org.freedesktop.portal.FileChooser string:version \
        >"$work/portal-version" 2>&1 || fail "the portal did not start: $(cat "$work/portal-version")"
    dbus-send --session --print-reply --dest=org.freedesktop.impl.portal.desktop.gtk /org/freedesktop/portal/desktop \
        org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the portal's GTK back end did not start"
    portal_back_end=$(bus_pid_of org.freedesktop.impl.portal.desktop.gtk)
    [ -n "$portal_back_end" ] || fail "no process owns the portal's GTK back end"
    echo "portal: FileChooser version $(awk '/uint32/ { print $3 }' "$work/portal-version"), GTK back end process $portal_back_end"
fi

# xdotool types the text in UTF-8, each character by a key that has it (give_keys_to).
export LC_ALL=C.UTF-8
docs=$work/docs
# A name of the table with a blank in its folder and in its own name, and letters outside ASCII.
chosen_name="Müller Docs/Thèse finale.tex"
chosen_dir="$docs/Müller Docs"
chosen="$docs/$chosen_name"
mkdir -p "$chosen_dir"
for file in "$docs/start.tex" "$chosen"; do
    printf '%s\n' '\documentclass{article}' '\begin{document}' 'x' '\end{document}' >"$file"
done
use_stand_in_log "$work/stand-in.log"
give_keys_to "$chosen"

# In the sandbox route the launcher alone sees SNAP, by which Qt believes itself inside a Snap.
launcher_environment=()
[ "$route" != sandbox ] || launcher_environment+=(SNAP=/snap/pux-gui/x1)

if [ "$route" = german ]; then
    # The same steps in English and in German: the launcher's dialog must read the same in
    # both, and Qt's own box must speak each language.
    for locale in C.UTF-8 de_DE.UTF-8; do
        title=Open
        [ "$locale" = C.UTF-8 ] || title=Öffnen
        start_launcher "$locale"
        controls_shown >"$work/controls-$locale" || fail "could not read the launcher's dialog ($locale)"
        open_box "$title"
        check_box_kind
        "$python" "$here/window_texts.py" window "$launcher_pid" "$title" >"$work/box-$locale" ||
            fail "could not read the box ($locale)"
        give_focus_to "$box" "the box"
        keys Escape
        wait_box_closed "$title"
        end_launcher
    done
    cmp -s "$work/controls-C.UTF-8" "$work/controls-de_DE.UTF-8" ||
        fail "the launcher's own texts differ under de_DE.UTF-8: $(diff "$work/controls-C.UTF-8" "$work/controls-de_DE.UTF-8")"
    grep -qxF $'caption\tPuX launcher' "$work/controls-de_DE.UTF-8" ||
        fail "the launcher's caption is not \"PuX launcher\" under de_DE.UTF-8: $(cat "$work/controls-de_DE.UTF-8")"
    # Each control by its name in the resource header, with the name and the text it shows.
    for expected in IDC_SELECT:$'Select...\t' IDC_FILE:$'TeX File:\tstart.tex'; do
        control=${expected%%:*} shown=${expected#*:}
        [ "$(listed_for "$work/controls-de_DE.UTF-8" "$control")" = "$shown" ] ||
            fail "under de_DE.UTF-8 $control shows \"$(listed_for "$work/controls-de_DE.UTF-8" "$control")\", not \"$shown\""
    done
    for line in $'caption\tOpen' $'label\tLook in:' $'label\tFile name:' $'label\tFiles of type:' \
                $'push button\tOpen' $'push button\tCancel'; do
        grep -qxF "$line" "$work/box-C.UTF-8" || fail "Qt's box under C.UTF-8 lacks \"$line\": $(cat "$work/box-C.UTF-8")"
    done
    for line in $'caption\tÖffnen' $'label\tSuchen in:' $'label\tDateiname:' $'label\tDateien des Typs:' \
                $'push button\tÖffnen' $'push button\tAbbrechen'; do
        grep -qxF "$line" "$work/box-de_DE.UTF-8" ||
            fail "Qt's box under de_DE.UTF-8 lacks \"$line\": $(cat "$work/box-de_DE.UTF-8")"
    done
    echo "Qt's own box under de_DE.UTF-8:"
    sed 's/^/    /' "$work/box-de_DE.UTF-8"
    echo "PASS ($platform, $route): Qt's box in German, the dialog's $(grep -c . "$work/controls-de_DE.UTF-8") texts unchanged"
    exit 0
fi

start_launcher C.UTF-8
[ "$(field_of IDC_FILE)" = start.tex ] || fail "the file field does not show start.tex: $(controls_shown)"
[ "$(field_of IDC_COMMAND)" = "pux  start.tex" ] || fail "the command display shows $(field_of IDC_COMMAND)"
open_box Open
check_box_kind
give_focus_to "$box" "the box"

if [ "$action" = escape ]; then
    keys Escape
    wait_box_closed Open
    # The field and the command are as before: the composition after the box found nothing new.
    [ "$(field_of IDC_FILE)" = start.tex ] || fail "after Escape the file field shows \"$(field_of IDC_FILE)\""
    [ "$(field_of IDC_COMMAND)" = "pux  start.tex" ] || fail "after Escape the command display shows \"$(field_of IDC_COMMAND)\""
    end_launcher
    [ ! -e "$log" ] || fail "a stand-in ran"
    echo "PASS ($platform, $route, $action)"
    exit 0
fi

if [ "$action" = proposed ]; then
    # The box opened in the launcher's folder with start.tex, the name it was started on,
    # proposed: Enter takes it.
    keys Return
    wait_box_closed Open
    wait_until 20 '[ "$(field_of IDC_FILE)" = "$docs/start.tex" ]' ||
        fail "Enter in the box gave \"$(field_of IDC_FILE)\", not the proposed $docs/start.tex"
    [ "$(field_of IDC_COMMAND)" = "pux  $docs/start.tex" ] || fail "the command display shows \"$(field_of IDC_COMMAND)\""
    end_launcher
    echo "PASS ($platform, $route, $action): $docs/start.tex"
    exit 0
fi

# GTK's chooser takes a typed path in its location field (Ctrl+L); Qt's own box in its name
# field, which holds the proposed name.
if [ "$route" = own ]; then keys ctrl+a; else keys ctrl+l; fi
sleep 0.5
xdotool type --delay 60 -- "$chosen"
sleep 0.5
keys Return
wait_box_closed Open
wait_until 20 '[ "$(field_of IDC_FILE)" = "$chosen" ]' || fail "the file field shows \"$(field_of IDC_FILE)\", not \"$chosen\""
[ "$(field_of IDC_COMMAND)" = "pux  $(shown_for "$chosen_name" "$docs")" ] || fail "the command display shows \"$(field_of IDC_COMMAND)\""

# Run, from the keyboard: the focus is still on Select...
give_focus_to "$window" "the launcher's window"
focus=IDC_SELECT
press_run
wait_for_stand_in_runs 1 60
read_run 1
[ "${#run_args[@]}" -eq 1 ] || fail "the translator got ${#run_args[@]} arguments, not one"
[ "${run_args[0]}" = "$chosen" ] || fail "the translator's argument is \"${run_args[0]}\", not \"$chosen\""
[ "${run_args[0]}" -ef "$chosen" ] || fail "the translator's argument does not open the file"
# As Win32's box does, the pick made the file's folder the current one: the translator ran
# there (the launcher was started in $docs), and opened the file.
[ "$run_cwd" -ef "$chosen_dir" ] || fail "the translator ran in \"$run_cwd\", not in the picked file's folder \"$chosen_dir\""
run_record 1 | grep -qx "opens=$(od -An -v -tx1 "$chosen" | tr -d ' \n')" || fail "the translator did not open the picked file"
end_launcher
echo "PASS ($platform, $route, $action): $chosen"
