#!/bin/sh
# Checks the AppStream metainfo as a software centre meets it: installed with the rest of the
# build into a scratch root under /usr, as the package installs it, and validated there by
# appstreamcli with the desktop entry that it names. Any error, warning or info fails, but for
# the one note that each AppStream release must make about the developer's name, which the
# metainfo gives in both forms (the developer block of 1.0 and the developer_name that 0.16
# reads): 1.0 calls developer_name deprecated, 0.16 does not know the block. Then this release's
# reader must find in it the developer's name and the project's address that the build was
# configured with.
# Usage: metainfo.sh BUILD_DIR
set -eu
build=$1
. "$(dirname "$0")/../../scripts/library.sh"
command -v appstreamcli >/dev/null || skip_check "appstreamcli (appstream) is not installed"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pux-metainfo.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
if ! DESTDIR=$scratch/root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    exit 1
fi
metainfo=$scratch/root/usr/share/metainfo/org.example.pux_gui.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo at share/metainfo/org.example.pux_gui.metainfo.xml"

echo "$(appstreamcli --version): validate-tree --no-net" >&2
# validate-tree also finds the launchable's desktop entry in the tree.
status=0
appstreamcli validate-tree --no-net "$scratch/root" >"$scratch/report" 2>&1 || status=$?
cat "$scratch/report" >&2
[ "$status" = 0 ] || fail "appstreamcli finds fault with the metainfo (exit status $status)"
# An issue reads "E: ID:LINE: TAG DETAIL" (W: a warning, I: an info, P: a pedantic hint).
grep -E '^[[:space:]]*[EWI]: ' "$scratch/report" |
    grep -Ev '^[[:space:]]*I: [^ ]+:[0-9]+: (developer-name-tag-deprecated|unknown-tag developer)$' \
        >"$scratch/faults" || true
[ ! -s "$scratch/faults" ] || fail "appstreamcli finds fault with the metainfo: $(cat "$scratch/faults")"

homepage=$(sed -n 's/^CMAKE_PROJECT_HOMEPAGE_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$homepage" ] || fail "the build in $build names no project address (HOMEPAGE_URL in project())"
appstreamcli convert --format=yaml "$metainfo" "$scratch/read.yml" >"$scratch/convert.log" 2>&1 ||
    fail "appstreamcli cannot read the metainfo: $(cat "$scratch/convert.log")"
# 0.16 gives the name as DeveloperName, 1.0 as the name in a Developer block, which must carry
# the developer's id as well (software centres list a developer's components by it).
block_has() {
    awk -v block="$1" -v line="$2" '/^[^ ]/ { inside = ($0 ~ "^(" block "):") }
        inside && $0 ~ line { found = 1 } END { exit !found }' "$scratch/read.yml"
}
block_has 'DeveloperName|Developer' '^ +C: [^ ]' ||
    fail "appstreamcli reads no developer's name from the metainfo: $(cat "$scratch/read.yml")"
! grep -q '^Developer:' "$scratch/read.yml" || block_has Developer '^  id: [^ ]' ||
    fail "appstreamcli reads no developer's id from the metainfo: $(grep -A3 '^Developer:' "$scratch/read.yml")"
grep -qxF "  homepage: $homepage" "$scratch/read.yml" ||
    fail "appstreamcli does not read the home page $homepage from the metainfo:" \
        "$(grep -A3 '^Url:' "$scratch/read.yml" || echo 'no Url')"
echo "PASS: the installed metainfo validates and names its developer and $homepage"
