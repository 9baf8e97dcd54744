#!/bin/bash
# Start-up and memory of the launcher against its bare floor, side by side in one run under one
# private Xvfb, given as ratios: absolute times on a shared machine mean little, ratios of
# interleaved rounds do.
#
#   bench/startup.sh [-n ROUNDS] [-q QUIET_MS] [-k] [-a] [-d DESKTOP] [-l LOCALE] linux LINUX_BUILD
#   bench/startup.sh [-n ROUNDS] [-q QUIET_MS] [-k] windows WINDOWS_BUILD LINUX_BUILD
#
# Both builds need -DPUX_BENCH=ON; the Linux build supplies the X client bench/startup_probe,
# which times each start (see its header). Rounds alternate the order of the two programs.
# -k keeps the per-round figures (a directory is named at the end). The Windows programs run
# under Wine in a prefix of their own with a persistent wineserver, so neither pays for the
# server's start, and other Wine runs on the machine are not disturbed.
# -a starts both Linux programs with Qt's accessibility bridge on, as under a screen reader: the
# script runs in a session bus of its own, with accessibility enabled on its AT-SPI bus.
# -d DESKTOP starts both Linux programs with XDG_CURRENT_DESKTOP=DESKTOP (GNOME: Qt's GTK platform
# theme, with GTK); without it, both run with no desktop named and no platform theme.
# -l LOCALE starts both Linux programs in that locale (LC_ALL), made with localedef in the
# scratch folder when the machine has not got it; the launcher then loads Qt's translations.
set -euo pipefail

arguments=("$@")
rounds=20 quiet=300 keep=0 accessibility=0 desktop='' run_locale=''
while getopts n:q:kad:l: option; do
    case $option in
    n) rounds=$OPTARG ;;
    q) quiet=$OPTARG ;;
    k) keep=1 ;;
    a) accessibility=1 ;;
    d) desktop=$OPTARG ;;
    l) run_locale=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
platform=${1:-}
case $platform in
linux) [ $# -eq 2 ] || exit 2; linux_build=$2 ;;
windows) [ $# -eq 3 ] || exit 2; windows_build=$2 linux_build=$3 ;;
*) echo "usage: $0 [-n ROUNDS] [-q QUIET_MS] [-k] [-a] [-d DESKTOP] [-l LOCALE] linux LINUX_BUILD | windows WINDOWS_BUILD LINUX_BUILD" >&2; exit 2 ;;
esac
source_dir=$(cd "$(dirname "$0")/.." && pwd)
source "$source_dir/tests/e2e/common.sh"
failure_context() { echo "startup.sh $platform"; }
if [ "$accessibility" = 1 ] && [ -z "${PUX_STARTUP_OWN_BUS:-}" ]; then
    PUX_STARTUP_OWN_BUS=1 exec dbus-run-session -- bash "$0" "${arguments[@]}"
fi
probe=$(realpath "$linux_build/bench/startup_probe")
[ -x "$probe" ] || { echo "no $probe: configure $linux_build with -DPUX_BENCH=ON and build startup_probe" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pux-startup.XXXXXX")
xvfb_pid='' wineserver_started=0
finish() {
    if [ "$wineserver_started" = 1 ]; then wineserver -k >/dev/null 2>&1 || true; fi
    stop_process "$xvfb_pid"
    if [ "$keep" = 1 ]; then echo "figures kept in $work"; else rm -rf "$work"; fi
}
trap finish EXIT

# One private X server, which must not reset between two starts, when its last client leaves.
start_display 1280x1024x24
unset XAUTHORITY

if [ "$platform" = linux ]; then
    prepare_qt_environment
    # The same platform theme and locale for both programs, and none that the caller's desktop
    # brings along.
    unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP DESKTOP_SESSION
    [ -z "$desktop" ] || export XDG_CURRENT_DESKTOP="$desktop"
    if [ -n "$run_locale" ]; then
        # locale complains on standard error of a locale that the machine has not got.
        if [ -n "$(LC_ALL=$run_locale locale 2>&1 >/dev/null)" ]; then
            mkdir "$work/locale"
            localedef -i "${run_locale%%.*}" -f "${run_locale#*.}" "$work/locale/$run_locale" >/dev/null 2>&1 ||
                fail "could not make the locale $run_locale (Debian's locales package has its sources)"
            export LOCPATH="$work/locale"
        fi
    fi
    launcher=("$(realpath "$linux_build/pux-gui")")
    floor=("$(realpath "$linux_build/bench/bare_qdialog")")
    [ "$accessibility" = 0 ] || switch_accessibility_on
else
    # WINEARCH=win64 measures on 64-bit Windows (WoW64), in a prefix of that architecture.
    export WINEARCH="${WINEARCH:-win32}"
    default_prefix="${TMPDIR:-/tmp}/pux-startup-wine"
    [ "$WINEARCH" = win32 ] || default_prefix="$default_prefix-$WINEARCH"
    export WINEPREFIX="${PUX_STARTUP_WINEPREFIX:-$default_prefix}"
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # The project's Wine runner makes the prefix the way the tests have it.
    "$source_dir/cmake/wine-run.sh" cmd.exe /c exit 0 </dev/null >/dev/null 2>&1
    wineserver -p
    wineserver_started=1
    launcher=(wine "$(realpath "$windows_build/pux-gui.exe")")
    floor=(wine "$(realpath "$windows_build/bench/bare_win32_dialog.exe")")
fi

# One start of one program: appends "NAME ROUND figures..." to the results.
run() {
    local name=$1 round=$2
    shift 2
    local line
    # The locale is the programs' alone (the probe passes it on); this script reads its figures
    # in its own.
    line=$(env ${run_locale:+LC_ALL="$run_locale"} "$probe" -q "$quiet" -t 120 -- "$@" </dev/null 2>>"$work/probe.log") ||
        { keep=1; fail "the probe failed on $name (see $work/probe.log)"; }
    echo "$name $round $line" >>"$work/results"
}

# A warm-up start of each, not counted: file caches, font caches, Wine's DLLs.
run launcher 0 "${launcher[@]}"
run floor 0 "${floor[@]}"
for round in $(seq "$rounds"); do
    if [ $((round % 2)) = 1 ]; then
        run launcher "$round" "${launcher[@]}"
        run floor "$round" "${floor[@]}"
    else
        run floor "$round" "${floor[@]}"
        run launcher "$round" "${launcher[@]}"
    fi
done

# Instructions from exec to exit, counted by callgrind: a figure that scarcely varies from run to
# run, unlike times. Linux only (Wine does not run under valgrind); skipped without valgrind.
counted=0
if [ "$platform" = linux ] && command -v valgrind >/dev/null; then
    counted=3
    for round in $(seq $counted); do
        for name in launcher floor; do
            if [ $name = launcher ]; then program=("${launcher[@]}"); else program=("${floor[@]}"); fi
            # Slowed down some fifty times, a program may pause longer between its drawings.
            quiet_saved=$quiet quiet=3000
            run "$name-callgrind" "$round" valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$name.$round" \
                -- "${program[@]}"
            quiet=$quiet_saved
            awk -v n="$name" -v r="$round" '/^(summary|totals):/ { print n, r, $2; exit }' \
                "$work/callgrind.$name.$round" >>"$work/instructions"
        done
    done
elif [ "$platform" = linux ]; then
    note_skip "the instruction counts: valgrind is not installed"
fi

bridge=''
[ "$accessibility" = 1 ] && bridge=', accessibility bridge on'
[ -z "$desktop" ] || bridge="$bridge, XDG_CURRENT_DESKTOP=$desktop"
[ -z "$run_locale" ] || bridge="$bridge, LC_ALL=$run_locale"
echo "startup.sh $platform: $rounds interleaved rounds after one warm-up each, quiet period ${quiet} ms$bridge"
awk -v counted=$counted -v instructions="$work/instructions" '
    function median(list, n,    i, j, t, a) {
        for (i = 1; i <= n; i++) a[i] = list[i]
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    function sorted(list, n, k,    i, j, t, a) {
        for (i = 1; i <= n; i++) a[i] = list[i]
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return a[k]
    }
    $1 !~ /-callgrind$/ && $2 > 0 {
        for (i = 3; i <= NF; i++) { split($i, kv, "="); value[$1, kv[1], $2] = kv[2] }
        rounds = $2 > rounds ? $2 : rounds
    }
    END {
        split("composed mapped first_drawn exit_after_escape cpu maxrss_kb", metrics, " ")
        printf "%-18s %12s %12s %8s %22s\n", "figure", "launcher", "floor", "ratio", "per-round ratio range"
        for (m = 1; m <= 6; m++) {
            name = metrics[m]
            for (r = 1; r <= rounds; r++) {
                l[r] = value["launcher", name, r]; f[r] = value["floor", name, r]
                q[r] = f[r] > 0 ? l[r] / f[r] : 0
            }
            lo = sorted(q, rounds, 1); hi = sorted(q, rounds, rounds)
            q1 = sorted(q, rounds, int((rounds + 3) / 4)); q3 = sorted(q, rounds, int((3 * rounds + 3) / 4))
            printf "%-18s %12.2f %12.2f %8.3f   %.3f [%.3f %.3f] %.3f\n", name, median(l, rounds), median(f, rounds),
                   median(l, rounds) / median(f, rounds), lo, q1, q3, hi
        }
        if (counted > 0) {
            while ((getline line < instructions) > 0) {
                split(line, w, " ")
                if (w[1] == "launcher") li[++nl] = w[3]; else fi_[++nf] = w[3]
            }
            printf "%-18s %12.0f %12.0f %8.3f   (callgrind, median of %d each)\n", "instructions", median(li, nl), median(fi_, nf),
                   median(li, nl) / median(fi_, nf), nl
        }
        print "times in ms from exec (exit_after_escape: from Escape), cpu in ms of user+system time, maxrss in KiB;"
        print "ratio = launcher median / floor median; range: min [first quartile third quartile] max of the per-round ratios"
    }' "$work/results"
