#!/bin/bash
# End-to-end check that the Linux launcher's dialog keeps its template's left-to-right layout
# under a right-to-left language: once Qt's translations are loaded, Hebrew turns Qt's layout
# direction right to left, which would mirror the check and radio indicators and the texts'
# punctuation. The picture of the dialog under he_IL.UTF-8 must equal the one under C.UTF-8.
#
# Usage: locale_layout.sh linux TOOLS_DIR LAUNCHER...
# Exits 77 (skipped) when Xvfb, xdotool, imagemagick, localedef or Qt's Hebrew translation is
# missing.
set -euo pipefail

platform=$1 tools=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/common.sh"
source "$here/status_pictures.sh"
require_tools Xvfb xdotool import compare localedef
translations=$(qtpaths6 --query QT_INSTALL_TRANSLATIONS 2>/dev/null || echo /usr/share/qt6/translations)
[ -e "$translations/qtbase_he.qm" ] || skip_check "Qt's Hebrew translation (qt6-translations-l10n) is not installed"

make_work_folder pux-locale-layout
failure_context() { echo "$platform, layout under he_IL.UTF-8"; }
show_evidence() { show_file "launcher output" "$work/launcher.out" 40; }

start_display
prepare_launcher_environment
unset LANGUAGE LC_ALL LC_MESSAGES
# A Hebrew locale of the test's own, so that the machine's locales stay as they are.
mkdir "$work/locale" "$work/docs"
localedef -i he_IL -f UTF-8 "$work/locale/he_IL.UTF-8" >"$work/localedef.log" 2>&1 ||
    fail "could not make the locale he_IL.UTF-8: $(cat "$work/localedef.log")"
export LOCPATH=$work/locale
printf 'x\n' >"$work/docs/paper.tex"

for locale in C.UTF-8 he_IL.UTF-8; do
    (cd "$work/docs" && exec env LANG="$locale" setsid "$@" paper.tex >"$work/launcher.out" 2>&1 </dev/null) &
    launcher_pid=$!
    focus_launcher_window
    picture_command=(import -window "$window")
    steady_picture "$work/$locale.png" take_picture
    kill -KILL -- "-$launcher_pid" 2>/dev/null || true
    wait "$launcher_pid" 2>/dev/null || true
    launcher_pid=
    wait_until 30 '[ -z "$(xdotool search --onlyvisible --name "^PuX launcher\$" 2>/dev/null)" ]' ||
        fail "the launcher's window did not go"
done
[ -z "${PUX_PICTURES_DIR:-}" ] || cp "$work"/*.png "$PUX_PICTURES_DIR/"
differing=$(compare -metric AE "$work/C.UTF-8.png" "$work/he_IL.UTF-8.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the dialog under he_IL.UTF-8 differs from the one under C.UTF-8 in $differing pixels"
echo "PASS ($platform, the dialog under he_IL.UTF-8 as under C.UTF-8)"
