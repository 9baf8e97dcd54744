#!/bin/bash
# End-to-end check of the Windows installer under Wine, in a prefix made for the check alone, as
# a new user meets it: the MSI of this build (made by packaging/make-msi.sh) goes in over one of
# a lower version, without a window (/qn), and then:
#   - the program, README.txt and LICENSE.txt are in the user's programs folder, the Start-menu
#     shortcut points at the program with its icon and starts in the user's Documents folder, the
#     "Open with" values for .tex are there and no default for .tex was taken;
#   - the registered open command, started as Explorer starts it (in the file's folder, "%1" the
#     file's full name) on a TeX file in a folder with a blank, opens the dialog on that file,
#     and Run (typed with xdotool) hands the file to the stand-in pux intact;
#   - Apps lists one PuX launcher, of this version, linking to the project's address: the
#     upgrade replaced the older one;
#   - after `msiexec /x`, the prefix's files are those it had before the first install, and no
#     registry value names the launcher;
#   - no progress line of the first install or of the upgrade speaks of removing, and none of
#     the removal of installing.
#
# Usage: installer.sh PLATFORM TOOLS_DIR BUILD_DIR VERSION HOMEPAGE
#   PLATFORM  windows (the only one the installer is for)
#   TOOLS_DIR the build's folder of stand-ins
#   BUILD_DIR the Windows build: its pux-gui.exe and packaging/README.txt, LICENSE.txt
#   VERSION   the project's version
#   HOMEPAGE  the project's address
# Exits 77 (skipped) when wixl, Wine, Xvfb or xdotool is missing.
set -euo pipefail

platform=$1 tools=$(realpath "$2") build=$(realpath "$3") version=$4 homepage=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
require_tools wixl wine wineserver Xvfb xdotool python3
[ "$platform" = windows ] || fail "the installer is for Windows only"

# The prefix lives in the build folder, in a folder of this run's own.
TMPDIR=$build make_work_folder pux-installer
failure_context() { echo "installer, $step"; }
show_evidence() {
    show_file "stand-in log" "$work/stand-in.log"
    show_file "launcher output" "$work/launcher.out" 40
    show_file "msiexec log" "$work/msiexec.log" 40
    show_file "progress lines" "$work/progress-lines" 60
}
clean_up_more() {
    [ -z "${watcher_pid:-}" ] || kill "$watcher_pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
}
step="building the installers"

use_new_wine_prefix
start_display

mkdir "$work/payload"
cp "$build/pux-gui.exe" "$build/packaging/README.txt" "$build/packaging/LICENSE.txt" "$work/payload/"
IFS=. read -r major minor patch <<<"$version"
older=$major.$minor.$((patch - 1))
[ "$patch" -gt 0 ] || older=$major.$((minor - 1)).9
[ "$minor" -gt 0 ] || [ "$patch" -gt 0 ] || older=$((major - 1)).9.9
bash "$here/../../packaging/make-msi.sh" "$work/older.msi" "$older" "$work/payload" "$homepage"
bash "$here/../../packaging/make-msi.sh" "$work/pux-gui.msi" "$version" "$work/payload" "$homepage"

step="making the prefix"
wineboot -i >/dev/null 2>&1 </dev/null || true
wineserver -w
prefix_files() { (cd "$WINEPREFIX/drive_c" && find . -printf '%y %p\n' | LC_ALL=C sort); }
prefix_files >"$work/files-before"

# msiexec, waited for to the end, its log kept for the evidence.
msiexec() {
    local status=0
    wine msiexec "$@" /qn /l*v 'Z:\'"${work//\//\\}"'\msiexec.log' </dev/null >/dev/null 2>&1 || status=$?
    wineserver -w
    [ "$status" -eq 0 ] || fail "msiexec $* exited with $status"
}
# The progress lines of the last run, one "ACTION<TAB>line" each. Windows Installer hands each
# action's line to the progress window, and with no windows (/qn) to the log, as "Action TIME:
# ACTION. LINE": the lines are the same either way, and only the log can be read whole.
progress_lines() {
    tr -d '\r' <"$work/msiexec.log" | sed -n 's/^Action [0-9:]*: \([A-Za-z0-9_]*\)\. \(..*\)$/\1\t\2/p'
}
# Fails unless the last run showed progress lines, none of which matches $1; $3, if given, is
# an action whose line may.
check_progress_lines() {
    local wrong=$1 what=$2 allowed=${3:-}
    progress_lines >"$work/progress-lines"
    if [ -n "$allowed" ]; then
        grep -v "^$allowed"$'\t' "$work/progress-lines" >"$work/progress-lines-checked" || true
    else
        cp "$work/progress-lines" "$work/progress-lines-checked"
    fi
    grep -q . "$work/progress-lines" || fail "the log of $what has no progress line"
    if grep -iE $'\t.*('"$wrong"')' "$work/progress-lines-checked" >"$work/wrong-lines"; then
        fail "progress lines of $what say what it does not do:
$(cat "$work/wrong-lines")"
    fi
}
installing_words='remov|delet|unpublish|unregist|uninstall'
removing_words='install|copy|copying|adding|creat|publish|regist|writ'
# The Windows value of environment variable $1 of the prefix's user.
windows_variable() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
# The Linux path of the folder that environment variable $1 names.
unix_path_of() { winepath -u "$(windows_variable "$1")" 2>/dev/null | sed 's:/$::'; }
# The data of registry value $2 of key $1 (/ve: the key's default), "" if there is none.
registry_value() {
    local key=$1 value=$2
    if [ "$value" = /ve ]; then
        wine reg query "$key" /ve 2>/dev/null | tr -d '\r\0' | sed -n 's/^    (Default)    REG_[A-Z_]*    //p' | grep -vxF '(value not set)' || true
    else
        wine reg query "$key" /v "$value" 2>/dev/null | tr -d '\r\0' |
            sed -n "s/^    $value    REG_[A-Z_]*    //p"
    fi
}
# Whether the key or value exists at all.
registry_has() { wine reg query "$@" >/dev/null 2>&1; }

step="installing the older version"
msiexec /i 'Z:\'"${work//\//\\}"'\older.msi'
[ "$(products | wc -l)" = 1 ] || fail "after the first install Apps lists: $(products)"
older_product=$(products)
shortcut=$(unix_path_of APPDATA)/"Microsoft/Windows/Start Menu/Programs/PuX launcher.lnk"
[ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
# The taskbar unpins a program whose shortcut is deleted: an upgrade keeps the file, and only
# writes it again. Each deletion or move of a file in its folder is written down meanwhile.
python3 - "$(dirname "$shortcut")" >"$work/shortcut-folder-events" 2>&1 <<'WATCH' &
import ctypes, os, struct, sys
libc = ctypes.CDLL("libc.so.6", use_errno=True)
IN_MOVED_FROM, IN_DELETE, IN_DELETE_SELF = 0x40, 0x200, 0x400
fd = libc.inotify_init()
if fd < 0 or libc.inotify_add_watch(fd, sys.argv[1].encode(), IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF) < 0:
    sys.exit("cannot watch " + sys.argv[1])
print("watching", flush=True)
while True:
    data = os.read(fd, 65536)
    at = 0
    while at < len(data):
        _, mask, _, length = struct.unpack_from("iIII", data, at)
        name = data[at + 16:at + 16 + length].rstrip(b"\0").decode("utf-8", "replace")
        print({IN_MOVED_FROM: "moved", IN_DELETE: "deleted"}.get(mask & 0x240, "folder gone"), name, flush=True)
        at += 16 + length
WATCH
watcher_pid=$!
wait_until 10 'grep -q watching "$work/shortcut-folder-events"' || fail "could not watch the Start menu"
check_progress_lines "$installing_words" "the first install"
step="installing this version over it"
msiexec /i 'Z:\'"${work//\//\\}"'\pux-gui.msi'
[ "$(products | wc -l)" = 1 ] || fail "after the upgrade Apps lists, not one entry: $(products)"
[ "$(products)" != "$older_product" ] || fail "the upgrade left the older product installed"
# The upgrade removes the older version, and says so: only the removal of the older version may
# speak of removing.
check_progress_lines "$installing_words" "the upgrade" "RemoveExistingProducts"
kill "$watcher_pid" 2>/dev/null || true
wait "$watcher_pid" 2>/dev/null || true
watcher_pid=
if grep -v '^watching$' "$work/shortcut-folder-events" | grep -qF 'PuX launcher.lnk'; then
    fail "the upgrade deleted the Start-menu shortcut: $(cat "$work/shortcut-folder-events")"
fi
product_code=$(products | sed 's/|.*//')
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"
[ "$(registry_value "$uninstall_key" DisplayVersion)" = "$version" ] ||
    fail "Apps shows version '$(registry_value "$uninstall_key" DisplayVersion)', not $version"
[ "$(registry_value "$uninstall_key" Publisher)" = "The PuX launcher authors" ] ||
    fail "Apps shows no publisher"
[ "$(registry_value "$uninstall_key" URLInfoAbout)" = "$homepage" ] ||
    fail "Apps links to '$(registry_value "$uninstall_key" URLInfoAbout)', not $homepage"

step="checking what was installed"
install_dir=$(unix_path_of LOCALAPPDATA)/Programs/"PuX launcher"
for file in pux-gui.exe README.txt LICENSE.txt; do
    cmp -s "$work/payload/$file" "$install_dir/$file" || fail "$install_dir/$file is not the one packed"
done
program="$(windows_variable LOCALAPPDATA)\\Programs\\PuX launcher\\pux-gui.exe"
# Apps shows the icon that Windows Installer keeps for the product (Wine writes no DisplayIcon
# for it, so the kept file is what can be checked here).
cmp -s "$here/../../resources/pux-gui.ico" \
    "$(unix_path_of APPDATA)/Microsoft/Installer/$product_code/pux_gui.ico" ||
    fail "the product's icon is not kept for Apps"

documents="$(windows_variable USERPROFILE)\\Documents"
# The shortcut's working folder and icon, from the strings at the end of a shell link.
python3 - "$shortcut" >"$work/shortcut" <<'EOF' || fail "could not read the shortcut"
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x1:
    at += 2 + struct.unpack_from("<H", data, at)[0]
if flags & 0x2:
    base = at + struct.unpack_from("<I", data, at + 16)[0]
    print("target=" + data[base:data.index(b"\0", base)].decode("latin-1"))
    at += struct.unpack_from("<I", data, at)[0]
unicode = flags & 0x80
for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "workdir"), (0x20, "arguments"),
                  (0x40, "icon")):
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        size = count * (2 if unicode else 1)
        text = data[at + 2:at + 2 + size].decode("utf-16-le" if unicode else "mbcs")
        print("%s=%s" % (name, text.rstrip("\0").rstrip("\\")))
        at += 2 + size
EOF
grep -qixF "workdir=$documents" "$work/shortcut" ||
    fail "the shortcut does not start in $documents: $(cat "$work/shortcut")"
# The icon that Windows Installer keeps for the product installed now: the older version's went
# with it.
grep -qiF "\\Installer\\$product_code\\pux_gui.ico" "$work/shortcut" ||
    fail "the shortcut has not the installed product's icon: $(cat "$work/shortcut")"
grep -qixF "target=$program" "$work/shortcut" || fail "the shortcut does not point at the program: $(cat "$work/shortcut")"

classes='HKCU\Software\Classes'
expected_command="\"$program\" \"%1\""
for key in "$classes\\Applications\\pux-gui.exe\\shell\\open\\command" \
    "$classes\\PuX.Launcher.tex\\shell\\open\\command"; do
    [ "$(registry_value "$key" /ve)" = "$expected_command" ] ||
        fail "$key is '$(registry_value "$key" /ve)', not '$expected_command'"
done
registry_has "$classes\\.tex\\OpenWithProgids" /v PuX.Launcher.tex || fail ".tex does not list the launcher's ProgID"
registry_has "$classes\\Applications\\pux-gui.exe\\SupportedTypes" /v .tex || fail "the launcher does not say it opens .tex"
[ -z "$(registry_value "$classes\\.tex" /ve)" ] || fail "the installer took the default program for .tex"

step="opening a TeX file by the registered command"
mkdir "$work/my papers"
printf '%s\n' '\documentclass{article}' '\begin{document}' 'Opened from Explorer.' '\end{document}' \
    >"$work/my papers/first draft.tex"
file_hex=$(od -An -v -tx1 "$work/my papers/first draft.tex" | tr -d ' \n')
tex_file=$(windows_path "$work/my papers/first draft.tex")
# Explorer puts the file's full name for "%1" and starts the command in the file's folder. Wine
# builds the command line from its arguments as the registered one reads: each quoted.
registered=$(registry_value "$classes\\Applications\\pux-gui.exe\\shell\\open\\command" /ve)
[[ "$registered" =~ ^\"([^\"]+)\"\ \"%1\"$ ]] || fail "the open command has not the form \"PROGRAM\" \"%1\""
prepare_launcher_environment
log="$work/stand-in.log"
export STAND_IN_LOG
STAND_IN_LOG=$(windows_path "$log")
cd "$work/my papers"
setsid wine "${BASH_REMATCH[1]}" "$tex_file" >"$work/launcher.out" 2>&1 </dev/null &
launcher_pid=$!
focus_launcher_window
tab_to IDC_RUN
keys Return
wait_until 120 '[ "$(runs_logged)" -ge 1 ]' || fail "Run started no pux"
keys Escape
wait_until 60 '! kill -0 "$launcher_pid" 2>/dev/null' || fail "the launcher did not end"
launcher_pid=
read_run 1
[ "$(run_record 1 | grep -c '^opens=')" = 1 ] && run_record 1 | grep -qxF "opens=$file_hex" ||
    fail "pux did not read the TeX file's bytes"
given=$(linux_path_of "${run_args[-1]}" "$run_cwd")
[ "$given" = "$work/my papers/first draft.tex" ] || fail "pux was given '${run_args[-1]}', which is $given"
[ "$(winepath -u "$run_cwd" 2>/dev/null)" = "$work/my papers" ] || fail "pux ran in $run_cwd, not the file's folder"
cd "$work"

step="uninstalling"
msiexec /x 'Z:\'"${work//\//\\}"'\pux-gui.msi'
[ -z "$(products)" ] || fail "Apps still lists $(products)"
check_progress_lines "$removing_words" "the removal"
# Windows Installer's own folders (its cache of packages, and of the icons for Apps) come with
# the first MSI of any program and stay, as on Windows; whatever the launcher left in them would
# still show.
prefix_files | grep -vxF -e 'd ./windows/Installer' \
    -e "d ./users/$(windows_variable USERNAME)/AppData/Roaming/Microsoft/Installer" >"$work/files-after"
# Wine 10.0 removes the user's Documents folder on uninstall when it is empty, a folder that
# the package names in its Directory table only as the shortcut's working folder. Windows
# Installer removes only the folders that the package made or that its RemoveFile table names,
# and Wine 8 keeps it. That fault alone is let through, under Wine 10 alone; any other change of
# the prefix still fails.
documents_entry="d ./users/$(windows_variable USERNAME)/Documents"
if [[ "$(wine --version 2>/dev/null)" == wine-10.* ]] && ! grep -qxF "$documents_entry" "$work/files-after"; then
    grep -vxF "$documents_entry" "$work/files-before" >"$work/files-before-wine10"
    mv "$work/files-before-wine10" "$work/files-before"
fi
diff "$work/files-before" "$work/files-after" >"$work/files-left" ||
    fail "the uninstall left the prefix's files changed:
$(cat "$work/files-left")"
if grep -i -n -E 'pux|\.tex\\\\OpenWithProgids' "$WINEPREFIX"/*.reg >"$work/registry-left"; then
    fail "the uninstall left registry entries:
$(cat "$work/registry-left")"
fi
echo "PASS (installer: install, upgrade from $older, open with, uninstall)"
