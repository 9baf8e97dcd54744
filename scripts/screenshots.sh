#!/bin/sh
# Renders the launcher's dialog from both builds to PNG files, for looking at the layout:
# the Linux build through Qt's offscreen grab, the Windows build under Wine on a virtual display.
#   scripts/screenshots.sh [OUT_DIR]      (default docs/; both builds must have been built)
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=$(realpath -m "${1:-$here/../docs}")
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$here/../build/linux/grab-dialog" "$out/pux-gui-linux.png" "paper.tex"
echo "$out/pux-gui-linux.png"
"$here/screenshot-windows.sh" "$out/pux-gui-windows.png" "$here/../build/windows" "paper.tex"
# The Windows dialog at 96 and at 144 dpi, for comparing; the 144 dpi prefix is one of its own.
"$here/screenshot-windows.sh" "$out/pux-gui-windows-96dpi.png" "$here/../build/windows" "paper.tex"
WINEPREFIX="${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/pux-gui/wine-dpi144" PUX_WINE_DPI=144 \
    "$here/screenshot-windows.sh" "$out/pux-gui-windows-144dpi.png" "$here/../build/windows" "paper.tex"
