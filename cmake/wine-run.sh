#!/bin/sh
# Runs a Windows program of the build under Wine, quietly, in the project's own Wine prefix,
# and passes its exit status on.
#
# The prefix is made on first use. That must work unattended (CI runs as root with no standard
# input), so the Mono and Gecko installers are switched off, and the set-up is guarded by a lock
# and a marker file: parallel runs wait for one another, and a set-up cut short is done again.
# The marker's name changes whenever the settings below do, so that older prefixes get them.
set -e
. "$(dirname "$0")/../scripts/library.sh"
cache_home="${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}"
# The programs are 32-bit, and the machine may have only the 32-bit Wine. WINEARCH=win64 runs
# them as most Windows users do, on 64-bit Windows (WoW64); that needs Debian's wine64, and a
# prefix of its own, since a prefix is made for one architecture for good.
export WINEARCH="${WINEARCH:-win32}"
if [ -n "${PUX_WINE_DPI:-}" ] && [ -z "${WINEPREFIX:-}" ]; then
    echo "wine-run.sh: PUX_WINE_DPI changes the prefix it is used in; give it a WINEPREFIX of its own" >&2
    exit 2
fi
# PUX_WINE_PREFIXES names the folder of the default prefixes: the tests give each build folder
# its own, so that the suites of two clones never wait for each other's Wine processes.
prefixes="${PUX_WINE_PREFIXES:-$cache_home/pux-gui}"
if [ "$WINEARCH" = win64 ]; then
    : "${WINEPREFIX:=$prefixes/wine64}"
else
    : "${WINEPREFIX:=$prefixes/wine}"
fi
export WINEPREFIX
# Wine spells the Windows file names in the Unix ones through the locale's character set: in the
# POSIX locale (a container's, a cron job's) a name outside ASCII cannot be made at all. Then
# Wine runs in C.UTF-8, which every Debian has; a UTF-8 locale is kept.
if ! locale_is_utf8; then
    export LC_ALL=C.UTF-8
fi
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

ready="$WINEPREFIX/.pux-prefix-ready-2"
if [ ! -e "$ready" ]; then
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [ ! -e "$ready" ]; then
            # Under a heavy load wineboot has been seen to write the registry and end before
            # the system's DLLs were in place, which would fail every later run in the prefix.
            # Such a half-made prefix is cleared and made once more.
            for attempt in 1 2; do
                wineboot -i </dev/null >/dev/null 2>&1 || true
                wineserver -w </dev/null >/dev/null 2>&1 || true
                if [ -e "$WINEPREFIX/system.reg" ] &&
                   [ -e "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ]; then
                    break
                fi
                if [ "$attempt" = 2 ]; then
                    echo "wine-run.sh: could not make the Wine prefix $WINEPREFIX" >&2
                    exit 1
                fi
                find "$WINEPREFIX" -mindepth 1 -maxdepth 1 ! -name .pux-prefix.lock -exec rm -rf {} +
            done
            # No crash dialog: a crashing test program must fail, not wait for a click.
            # Windows not handed to a window manager: under Xvfb there is none, and Wine would
            # wait two seconds for one whenever a window is hidden or destroyed.
            wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
                </dev/null >/dev/null 2>&1 || true
            wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
                </dev/null >/dev/null 2>&1 || true
            wineserver -w </dev/null >/dev/null 2>&1 || true
            : > "$ready"
        fi
    ) 9>"$WINEPREFIX/.pux-prefix.lock"
fi
# PUX_WINE_DPI=N gives the prefix's screen N dots per inch (its LogPixels value; Wine's own is
# 96), as on a high-DPI screen. It stays set in the prefix.
if [ -n "${PUX_WINE_DPI:-}" ] && [ ! -e "$WINEPREFIX/.pux-dpi-$PUX_WINE_DPI" ]; then
    (
        flock 9
        if [ ! -e "$WINEPREFIX/.pux-dpi-$PUX_WINE_DPI" ]; then
            wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$PUX_WINE_DPI" /f \
                </dev/null >/dev/null 2>&1 || { echo "wine-run.sh: could not set the DPI" >&2; exit 1; }
            wineserver -w </dev/null >/dev/null 2>&1 || true
            rm -f "$WINEPREFIX"/.pux-dpi-*
            : > "$WINEPREFIX/.pux-dpi-$PUX_WINE_DPI"
        fi
    ) 9>"$WINEPREFIX/.pux-prefix.lock"
fi
if [ -z "$DISPLAY" ]; then
    echo "wine-run.sh: no X display, so no window can open; run under xvfb-run -a" >&2
fi
# Wait for Wine's helper processes to end too, so that nothing of the run outlives it (nor the
# X display it was given).
status=0
wine "$@" || status=$?
wineserver -w </dev/null >/dev/null 2>&1 || true
exit $status
