#!/bin/bash
# The launcher's layout on X11 at scale factors 1, 1.5 and 2, and on an X screen of 192 dpi
# (Xft.dpi, which Qt turns into a scale factor of 2): each run measures the dialog with
# layout-check, which checks that every text fits and nothing overlaps, and compares the
# rectangles with those at scale 1. A cramped template then proves that the check rejects what
# does not fit.
#
# Usage: scaling.sh LAYOUT_CHECK LAYOUT_CHECK_CRAMPED (the same tool, carrying cramped.rc)
# Exits 77 (skipped) when Xvfb or xrdb is missing.
set -euo pipefail

layout_check=$1
layout_check_cramped=$2
here=$(dirname "$0")

source "$here/../e2e/common.sh"
require_tools Xvfb xrdb

make_work_folder pux-scaling
failure_context() { echo "layout at scale factors"; }
# A display of our own, so that its resources are ours to set; the dialog at scale 2 fits on it.
start_display 1600x1200x24
prepare_qt_environment
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI QT_ENABLE_HIGHDPI_SCALING

measure() {
    local what=$1
    shift
    echo "== $what"
    "$@" || count_failure "the layout at $what"
}

measure "scale 1" "$layout_check" --write "$work/scale-1"
for factor in 1.5 2; do
    measure "QT_SCALE_FACTOR $factor" env QT_SCALE_FACTOR=$factor "$layout_check" --reference "$work/scale-1" $factor
done
echo 'Xft.dpi: 192' | xrdb -nocpp -merge
[ "$(xrdb -query | sed -n 's/^Xft\.dpi:[[:space:]]*//p')" = 192 ] || fail "Xft.dpi was not set"
measure "Xft.dpi 192" "$layout_check" --reference "$work/scale-1" 2
xrdb -remove

# The cramped template: each control that cannot hold its text is named, and only those.
echo "== a template that does not fit"
status=0
"$layout_check_cramped" >"$work/cramped" 2>&1 || status=$?
named=$(sed -n 's/^FAIL: control \([0-9]*\).*/\1/p' "$work/cramped" | sort -u | tr '\n' ' ')
if [ "$status" -ne 1 ] || [ "$named" != "201 202 204 205 206 " ]; then
    cat "$work/cramped"
    count_failure "the check should reject controls 201 202 204 205 206 and exit 1; it named ${named:-none}, exit $status"
fi

end_with_failures
echo PASS
