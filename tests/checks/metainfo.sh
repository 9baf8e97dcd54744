#!/bin/sh
# Checks the AppStream metainfo as a software centre meets it: installed with the rest of the
# build into a scratch root under /usr, as the package installs it, and validated there by
# appstreamcli with the desktop entry that it names. Any warning fails.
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
# validate-tree also finds the launchable's desktop entry in the tree.
appstreamcli validate-tree --no-net "$scratch/root" || fail "appstreamcli finds fault with the metainfo"
echo "PASS: the installed metainfo validates"
