#!/bin/sh
# Takes a screenshot of the Windows launcher as Wine shows it on a virtual X display, for
# looking at the layout: scripts/screenshot-windows.sh [OUT.png] [BUILD_DIR] [FILE.tex]
# BUILD_DIR is the Windows build (default build/windows, the preset's); the optional FILE.tex is
# handed to the launcher as its command line. The picture is of the dialog's window alone. For a
# high-DPI screen, give a prefix of its own and the DPI: WINEPREFIX=... PUX_WINE_DPI=144 (see
# cmake/wine-run.sh).
set -e
here=$(cd "$(dirname "$0")" && pwd)
. "$here/library.sh"
failure_context() { echo screenshot-windows.sh; }
out=$(realpath -m "${1:-pux-gui-windows.png}")
build=$(realpath -m "${2:-$here/../build/windows}")
exe="$build/pux-gui.exe"
[ -e "$exe" ] || fail "no $exe; build the windows preset first"

# Everything below needs an X display of its own.
if [ -z "$PUX_SCREENSHOT_DISPLAY" ]; then
    PUX_SCREENSHOT_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$out" "$build" "$3"
fi

runner="$here/../cmake/wine-run.sh"
# Its own process group, so that what is left of it can be ended as one, and only it.
if [ -n "$3" ]; then
    setsid "$runner" "$exe" "$3" </dev/null >/dev/null 2>&1 &
else
    setsid "$runner" "$exe" </dev/null >/dev/null 2>&1 &
fi
launcher=$!

window=$(timeout 120 xdotool search --sync --name "^PuX launcher$" | head -n 1)
if [ -z "$window" ]; then
    kill -- -"$launcher" 2>/dev/null || true
    fail "the launcher's window did not appear"
fi

# The window is up once two captures in a row are the same picture.
previous=$(mktemp --suffix=.png)
import -window "$window" "$previous"
for attempt in $(seq 20); do
    sleep 0.25
    import -window "$window" "$out"
    if [ "$(compare -metric AE "$previous" "$out" null: 2>&1)" = "0" ]; then
        break
    fi
    cp "$out" "$previous"
done
rm -f "$previous"

# Close it as a user does (Escape ends the dialog), then make sure nothing of it is left.
xdotool key Escape 2>/dev/null || true
for attempt in $(seq 40); do
    kill -0 "$launcher" 2>/dev/null || break
    sleep 0.25
done
kill -- -"$launcher" 2>/dev/null || true
wait "$launcher" 2>/dev/null || true
echo "$out"
