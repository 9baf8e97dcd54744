#!/bin/bash
# End-to-end check of the Windows installer's windows under Wine, as a user who double-clicks it
# meets them, in a prefix of the check's own: pictures of the screen are read back with tesseract,
# and the windows are answered with the keyboard (xdotool):
#   - a per-machine request (ALLUSERS=1) fails without a window under /qn and, with windows,
#     says why; either way nothing is installed;
#   - the installation shows a progress window with the product's name, then a window that says
#     the launcher is installed and where to find it; Finish (Return) ends it, and the program
#     is installed, its Apps entry naming the install folder;
#   - an older version is refused in a window of its own;
#   - the removal that the Apps entry starts (its UninstallString) says that the launcher is
#     being removed and was removed, never that it was installed, and removes it.
#
# Usage: installer_windows.sh BUILD_DIR VERSION HOMEPAGE
#   BUILD_DIR the Windows build: its pux-gui.exe and packaging/README.txt, LICENSE.txt
#   VERSION   the project's version
#   HOMEPAGE  the project's address
# Exits 77 (skipped) when wixl, Wine, Xvfb, xdotool, imagemagick or tesseract is missing.
set -euo pipefail

build=$(realpath "$1") version=$2 homepage=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
require_tools wixl wine wineserver Xvfb xdotool import convert tesseract
# The prefix lives in the build folder, in a folder of this run's own.
TMPDIR=$build make_work_folder pux-installer-windows
failure_context() { echo "installer windows, $step"; }
show_evidence() {
    show_file "texts read from the screen" "$work/texts" 60
    show_file "msiexec output" "$work/msiexec.out" 20
    show_file "msiexec log" "$work/msiexec.log" 40
}
clean_up_more() { wineserver -k 2>/dev/null || true; }
step="building the installers"

use_new_wine_prefix
start_display 1280x1024x24

mkdir "$work/payload"
cp "$build/pux-gui.exe" "$build/packaging/README.txt" "$build/packaging/LICENSE.txt" "$work/payload/"
IFS=. read -r major minor patch <<<"$version"
bash "$here/../../packaging/make-msi.sh" "$work/pux-gui.msi" "$version" "$work/payload" "$homepage"
msi=$(windows_path "$work/pux-gui.msi")
# The older version: one below this one, whichever part that takes.
older=$major.$minor.$((patch - 1))
[ "$patch" -gt 0 ] || older=$major.$((minor - 1)).9
[ "$minor" -gt 0 ] || [ "$patch" -gt 0 ] || older=$((major - 1)).9.9
bash "$here/../../packaging/make-msi.sh" "$work/older.msi" "$older" "$work/payload" "$homepage"

step="making the prefix"
wineboot -i >/dev/null 2>&1 </dev/null || true
wineserver -w
install_dir() { winepath -u "$(wine cmd /c echo '%LOCALAPPDATA%' 2>/dev/null | tr -d '\r')" 2>/dev/null | sed 's:/$::'; }
registry_value() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r\0' | sed -n "s/^    $2    REG_[A-Z_]*    //p"
}

# The text of the screen now, read from a picture: the windows are trimmed out of the black
# screen and enlarged for tesseract. Each text read is kept for the evidence.
screen_text() {
    import -window root "$work/screen.png" 2>/dev/null || return 0
    convert "$work/screen.png" -trim +repage -resize 300% -colorspace Gray "$work/screen-big.png" 2>/dev/null
    tesseract "$work/screen-big.png" stdout 2>/dev/null | tr '\n' ' ' | tr -s ' ' | tee -a "$work/texts"
    echo >>"$work/texts"
}
# Pictures the screen until a text matching $1 (an extended regular expression) shows, for at
# most $2 seconds; the texts read on the way are in $work/seen.
wait_for_text() {
    local pattern=$1 seconds=$2 text
    : >"$work/seen"
    for ((tries = seconds * 2; tries > 0; tries--)); do
        text=$(screen_text)
        printf '%s\n' "$text" >>"$work/seen"
        if grep -qiE "$pattern" <<<"$text"; then
            return 0
        fi
        sleep 0.3
    done
    return 1
}
# Presses KEY in the installer's window that is in front: its own windows are named after the
# product, and Wine shows a launch condition's message in a message box of its own.
press_in_installer() {
    local window
    window=$(xdotool search --onlyvisible --name '.+' 2>/dev/null | tail -n 1)
    [ -n "$window" ] || fail "no installer window to press $1 in"
    # One press only: a second one, sent to the window as well, could fall on the window that
    # the first one brings up, before anything has read it.
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key "$1"
}
# Starts msiexec with windows in the background; finish_msiexec waits for it and gives its status.
start_msiexec() {
    echo "--- msiexec $*" >>"$work/texts"
    rm -f "$work/msiexec.log"
    wine msiexec "$@" /l*v "$(windows_path "$work/msiexec.log")" </dev/null >"$work/msiexec.out" 2>&1 &
    msiexec_pid=$!
}
finish_msiexec() {
    local status=0
    wait_until 60 '! kill -0 "$msiexec_pid" 2>/dev/null' || fail "msiexec did not end"
    wait "$msiexec_pid" || status=$?
    wineserver -w
    return "$status"
}

step="asking for a per-machine installation without windows"
if wine msiexec /i "$msi" ALLUSERS=1 /qn </dev/null >"$work/msiexec.out" 2>&1; then
    fail "msiexec /i ALLUSERS=1 /qn succeeded"
fi
wineserver -w
[ -z "$(products)" ] || fail "a per-machine request installed: $(products)"
[ ! -e "$(install_dir)/Programs/PuX launcher" ] || fail "a per-machine request wrote the program's folder"

step="asking for a per-machine installation with windows"
start_msiexec /i "$msi" ALLUSERS=1
wait_for_text 'for your user alone' 60 || fail "no window said why ALLUSERS=1 is refused"
press_in_installer Return
wait_for_text 'Installation failed' 30 || fail "no window said the installation failed"
grep -qiE 'is installed' "$work/seen" && fail "a window said the launcher is installed"
press_in_installer Return
if finish_msiexec; then fail "msiexec /i ALLUSERS=1 succeeded"; fi
[ -z "$(products)" ] || fail "a per-machine request installed: $(products)"

step="installing with windows"
start_msiexec /i "$msi"
wait_for_text 'Start menu' 60 || fail "no window said the launcher is installed"
grep -qiE 'PuX launcher is installed' "$work/seen" || fail "the end window does not say the launcher is installed"
grep -qiE 'Open with' "$work/seen" || fail "the end window does not name Open with"
grep -qiE 'files are in the folder below\.' "$work/seen" || fail "the end window does not end its sentence on the folder"
grep -qiE 'AppData.Local.Programs.Pux launcher' "$work/seen" || fail "the end window does not show the folder whole"
press_in_installer Return
finish_msiexec || fail "msiexec /i exited with $?"
# The progress window shows while the installer works, which for a package this small can be
# less than the time that one picture of the screen takes: Wine 8 keeps it up long enough to be
# read, Wine 10 not. What is asked of it is read from the run's log instead: the window was
# shown before the installer set to work, and its title names the product.
tr -d '\r' <"$work/msiexec.log" >"$work/msiexec-log.txt"
first=$(grep -m 1 -oE '^Action start [0-9:]+: (PuxProgressDlg|ExecuteAction)\.$' "$work/msiexec-log.txt" | sed 's/.*: //')
[ "$first" = PuxProgressDlg. ] || fail "the progress window did not show before the installer set to work"
grep -qE '^Action ended [0-9:]+: PuxProgressDlg\. Return value 1\.$' "$work/msiexec-log.txt" ||
    fail "the progress window did not show"
grep -qE '^Property\([CS]\): PuxProgressTitle = Installing the PuX launcher$' "$work/msiexec-log.txt" ||
    fail "the progress window's title does not name the product"
[ -f "$(install_dir)/Programs/PuX launcher/pux-gui.exe" ] || fail "the program is not installed"
[ "$(products | wc -l)" = 1 ] || fail "Apps lists, not one entry: $(products)"
product_code=$(products | sed 's/|.*//')
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"
location=$(registry_value "$uninstall_key" InstallLocation)
[ "$(winepath -u "$location" 2>/dev/null | sed 's:/$::')" = "$(install_dir)/Programs/PuX launcher" ] ||
    fail "Apps names the install location '$location'"

step="installing an older version over it"
start_msiexec /i "$(windows_path "$work/older.msi")"
wait_for_text 'newer version' 60 || fail "no window refused the older version"
press_in_installer Return
wait_for_text 'Installation failed' 30 || fail "no window said the older version was not installed"
press_in_installer Return
if finish_msiexec; then fail "the older version's msiexec succeeded"; fi
[ "$(products)" = "$product_code|||PuX launcher" ] || fail "Apps lists after the downgrade: $(products)"

step="removing by the Apps entry"
uninstall=$(registry_value "$uninstall_key" UninstallString)
[[ "$uninstall" =~ ^[Mm]si[Ee]xec(\.exe)?\ /[Xx]\{ ]] || fail "the Apps entry removes by '$uninstall'"
read -r -a uninstall_words <<<"$uninstall"
start_msiexec "${uninstall_words[@]:1}"
wait_for_text 'was removed' 60 || fail "no window said the launcher was removed"
grep -qiE 'installed|Installing' "$work/seen" && fail "a window of the removal spoke of installing"
press_in_installer Return
finish_msiexec || fail "the removal exited with $?"
[ -z "$(products)" ] || fail "Apps still lists $(products)"
[ ! -e "$(install_dir)/Programs/PuX launcher" ] || fail "the program's folder is still there"
echo "PASS (installer windows: per-machine refused, progress and end windows, downgrade refused, removal)"
