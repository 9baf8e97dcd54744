#!/bin/sh
# Checks that the launcher's dialog grows with the screen's DPI under Wine and stays uncut: the
# fit probe lays it out at 96 dpi (the runner's own prefix) and at 144 dpi (a prefix of its own
# that keeps that setting), every text must fit its control at both, and the dialog at 144 dpi
# must be about 1.5 times as wide and as tall (fonts come in whole pixels, so not exactly).
#   tests/layout/high_dpi.sh WINE_RUNNER PROBE.exe PREFIX_FOLDER
set -e
runner=$1 probe=$2 prefixes=$3
. "$(dirname "$0")/../../scripts/library.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/pux-dpi.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$runner" "$probe" >"$work/out96" </dev/null || count_failure "the probe failed at 96 dpi"
WINEPREFIX="$prefixes/wine-dpi144-${WINEARCH:-win32}" PUX_WINE_DPI=144 \
    "$runner" "$probe" >"$work/out144" </dev/null || count_failure "the probe failed at 144 dpi"
# The console's text mode ends each line with a carriage return too.
tr -d '\r' <"$work/out96" >"$work/96"
tr -d '\r' <"$work/out144" >"$work/144"
for dpi in 96 144; do
    echo "--- at $dpi dpi"
    cat "$work/$dpi"
    grep -qx "dpi $dpi" "$work/$dpi" || count_failure "the screen was not at $dpi dpi"
    if grep -E ' (CUT|OUTSIDE) ' "$work/$dpi" >&2; then
        count_failure "at $dpi dpi these texts are cut or these controls lie outside the dialog"
    fi
done
awk '$1 == "dialog" { size[FILENAME ~ /144$/, 1] = $2; size[FILENAME ~ /144$/, 2] = $3 }
    END {
        if (!size[0, 1] || !size[1, 1]) { print "no dialog size measured"; exit 1 }
        w = size[1, 1] / size[0, 1]; h = size[1, 2] / size[0, 2]
        printf "144 dpi / 96 dpi: width %.3f, height %.3f\n", w, h
        exit !(w >= 1.35 && w <= 1.65 && h >= 1.35 && h <= 1.65)
    }' "$work/96" "$work/144" || count_failure "the dialog did not grow by about 1.5"
end_with_failures
